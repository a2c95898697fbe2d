// The pet program's window: the target of PetUpdateShare.
#pragma once

#include <windows.h>

#include <cstdint>

namespace care {

// Set by every PetMainWindow request; the last one wins. Never validated.
void SetPetWindow(HWND window);

// Sends PetUpdateShare (wParam 0, lParam value) and waits for the pet program
// to handle it. Does nothing while the window is null or gone.
void NotifyPetWindow(int32_t value);

}  // namespace care
