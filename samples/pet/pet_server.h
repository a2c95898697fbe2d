// The pet's link to the server: starting it when none answers, and naming
// the pet's window again whenever a new server window appears.
#pragma once

#include <windows.h>

#include "sample_pet.h"

namespace pet {

// Starts the server when none answers and waits (bounded) until it does;
// true when one answers.
bool StartServer(const StartOptions& options);

class ServerLink {
public:
    // Names window as the pet window when the server's window is not the
    // one it was last named to; true when a server is there.
    bool Register(HWND window);
    // Forgets the server, so the next Register names the window again.
    void Forget() { server_ = nullptr; }

private:
    HWND server_ = nullptr;
};

}  // namespace pet
