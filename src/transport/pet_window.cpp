/*
 * Keeps one window handle for the process and sends it a blocking message whose number is looked
 * up at sending, so registration must come first.
 */
#include "transport/pet_window.h"

#include "transport/request_messages.h"

namespace care {

namespace {

HWND gPetWindow = nullptr;

}  // namespace

void SetPetWindow(HWND window) { gPetWindow = window; }

void NotifyPetWindow(int32_t value)
{
    if (gPetWindow == nullptr || !::IsWindow(gPetWindow)) {
        return;
    }
    ::SendMessageA(gPetWindow, RequestMessage(kPetUpdateShare), 0, static_cast<LPARAM>(value));
}

}  // namespace care
