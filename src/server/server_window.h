// The server's one top-level window, its start-up and its message loop.
#pragma once

#include <windows.h>

#include <cstdint>

namespace care {

// Refuses to run beside another server of the same user (and root key);
// registers the class and the twenty messages, creates and shows the window,
// and runs the message loop. Returns the process's exit code
// (transport/server_exit_codes.h).
int RunServer(HINSTANCE instance, int showCommand);

}  // namespace care
