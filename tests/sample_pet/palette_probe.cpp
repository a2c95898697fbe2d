#include "palette_probe.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "base/handles.h"
#include "pet_pictures.h"

namespace care::test {

namespace {

struct Probe {
    pet::PetPictures pictures;
    PaletteHandle rival;
};

Probe gProbe;

bool SameColour(const PALETTEENTRY& a, const PALETTEENTRY& b)
{
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

// The pet palette's colours, each once.
std::vector<PALETTEENTRY> PetColours()
{
    const HPALETTE palette = gProbe.pictures.Palette();
    std::vector<PALETTEENTRY> entries(palette != nullptr ? ::GetPaletteEntries(palette, 0, 0, nullptr) : 0);
    ::GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
    std::vector<PALETTEENTRY> distinct;
    for (const PALETTEENTRY& entry : entries) {
        if (std::none_of(distinct.begin(), distinct.end(), [&](const PALETTEENTRY& d) { return SameColour(d, entry); })) {
            distinct.push_back(entry);
        }
    }
    return distinct;
}

LRESULT ColoursInSystemPalette()
{
    const WindowDc screen(nullptr);
    std::vector<PALETTEENTRY> system(256);
    if (!screen || ::GetSystemPaletteEntries(screen.Get(), 0, 256, system.data()) == 0) {
        return -1;
    }
    const std::vector<PALETTEENTRY> colours = PetColours();
    return std::count_if(colours.begin(), colours.end(), [&](const PALETTEENTRY& colour) {
        return std::any_of(system.begin(), system.end(), [&](const PALETTEENTRY& s) { return SameColour(s, colour); });
    });
}

LRESULT TakeSystemPalette(HWND window)
{
    ::SetForegroundWindow(window);
    const WindowDc dc(window);
    if (!dc) {
        return -1;
    }
    const HPALETTE previous = ::SelectPalette(dc.Get(), gProbe.rival.Get(), FALSE);
    ::RealizePalette(dc.Get());
    ::SelectPalette(dc.Get(), previous, TRUE);
    return 1;
}

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case kProbePetColours:
        return static_cast<LRESULT>(PetColours().size());
    case kProbeColoursInSystemPalette:
        return ColoursInSystemPalette();
    case kProbeTakeSystemPalette:
        return TakeSystemPalette(window);
    default:
        return ::DefWindowProcA(window, message, wParam, lParam);
    }
}

PaletteHandle RivalPalette()
{
    struct {
        WORD version;
        WORD entries;
        PALETTEENTRY colours[236];
    } logical{0x300, 236, {}};
    for (int i = 0; i < 236; ++i) {
        logical.colours[i] = {static_cast<BYTE>(i % 7), static_cast<BYTE>(20 + i), static_cast<BYTE>(i % 5), 0};
    }
    return PaletteHandle(::CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical)));
}

void RunProbe(HINSTANCE instance)
{
    gProbe.pictures.Load(instance);
    gProbe.rival = RivalPalette();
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
    while (::GetMessageA(&message, nullptr, 0, 0) > 0) {
        ::DispatchMessageA(&message);
    }
}

}  // namespace

void StartPaletteProbe(HINSTANCE instance)
{
    char value[8];
    if (::GetEnvironmentVariableA(kPaletteProbeVariable, value, sizeof(value)) == 0) {
        return;
    }
    std::thread(RunProbe, instance).detach();
}

}  // namespace care::test
