/*
 * Runs a small window on a thread of its own, whose procedure answers each palette question
 * through its return value. The thread loads the pictures before it creates the window, so any
 * question that arrives finds gPictures filled, and its message loop handles them one at a time.
 */
#include "palette_probe.h"

#include <thread>

#include "../support/rival_palette.h"
#include "pet_pictures.h"

namespace care::test {

namespace {

pet::PetPictures gPictures;

LRESULT TakeSystemPalette(HWND window)
{
    static const RivalPalette rival;  // only in a process that is asked
    return rival.TakeSystemPalette(window) ? 1 : -1;
}

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kProbePetColours:
        return static_cast<LRESULT>(DistinctColours(gPictures.Palette()).size());
    case kProbeColoursInSystemPalette:
        return ColoursInSystemPalette(gPictures.Palette());
    case kProbeTakeSystemPalette:
        return TakeSystemPalette(window);
    default:
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

void RunProbe(HINSTANCE instance)
{
    gPictures.Load(instance);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ProbeProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kPaletteProbeClass;
    ::RegisterClassA(&windowClass);
    // Visible, so that it can be the foreground window; in a corner away
    // from the pet's place.
    if (::CreateWindowExA(WS_EX_TOOLWINDOW, kPaletteProbeClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 16, 16, nullptr,
                          nullptr, instance, nullptr) == nullptr) {
        return;
    }
    MSG message;
    // GetMessage returns 0 for WM_QUIT and -1 for an error, so testing for more than 0 ends the
    // loop on both.
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        ::DispatchMessageA(&message);
    }
}

}  // namespace

void StartPaletteProbe(HINSTANCE instance)
{
    char value[8];
    // Any value that is not empty starts the probe, even one too long for the buffer, because the
    // call then returns the size needed, which is not 0.
    if (::GetEnvironmentVariableA(kPaletteProbeVariable, value, sizeof(value)) == 0) {
        return;
    }
    // Detached because destroying a std::thread that is still joinable ends the process.
    std::thread(RunProbe, instance).detach();
}

}  // namespace care::test
