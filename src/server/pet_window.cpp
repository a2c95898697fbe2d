/*
 * Remembers one window handle and sends values to it with SendMessageA, so the caller waits until
 * that window has handled each.
 */
#include "server/pet_window.h"

#include "server/request_messages.h"

namespace care {

namespace {

HWND gPetWindow = nullptr;

}  // namespace

void SetPetWindow(HWND window) { gPetWindow = window; }
HWND PetWindow() { return gPetWindow; }

void NotifyPetWindow(int32_t value)
{
    // The remembered window may have been destroyed since it was set.
    if (gPetWindow == nullptr || !::IsWindow(gPetWindow)) {
        return;
    }
    ::SendMessageA(gPetWindow, RequestMessage(kPetUpdateShare), 0, static_cast<LPARAM>(value));
}

}  // namespace care
