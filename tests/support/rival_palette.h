// What the palette tests share: another program's palette, and how much of a
// palette the system palette holds. Plain GDI calls only, so that the rival
// behaves the same whatever the code under test does; all in this header, with
// no test framework, so that a program under test can carry it too.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

#include "base/handles.h"

namespace care::test {

inline bool SameColour(const PALETTEENTRY& a, const PALETTEENTRY& b)
{
    return a.peRed == b.peRed && a.peGreen == b.peGreen && a.peBlue == b.peBlue;
}

// The palette's colours, each once; none for no palette.
inline std::vector<PALETTEENTRY> DistinctColours(HPALETTE palette)
{
    std::vector<PALETTEENTRY> entries(palette != nullptr ? ::GetPaletteEntries(palette, 0, 0, nullptr) : 0);
    ::GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
    std::vector<PALETTEENTRY> distinct;
    for (const PALETTEENTRY& entry : entries) {
        if (std::none_of(distinct.begin(), distinct.end(),
                         [&](const PALETTEENTRY& d) { return SameColour(d, entry); })) {
            distinct.push_back(entry);
        }
    }
    return distinct;
}

// How many of them the system palette holds now, as this process sees it
// (Wine keeps the system palette per process); -1 when it cannot be read.
inline int ColoursInSystemPalette(HPALETTE palette)
{
    const WindowDc screen(nullptr);
    std::vector<PALETTEENTRY> system(256);
    if (!screen || ::GetSystemPaletteEntries(screen.Get(), 0, 256, system.data()) == 0) {
        return -1;
    }
    const std::vector<PALETTEENTRY> colours = DistinctColours(palette);
    return static_cast<int>(std::count_if(colours.begin(), colours.end(), [&](const PALETTEENTRY& colour) {
        return std::any_of(system.begin(), system.end(), [&](const PALETTEENTRY& s) { return SameColour(s, colour); });
    }));
}

// A palette of 236 greens of its own, as another program would realise.
class RivalPalette {
public:
    RivalPalette()
    {
        struct {
            WORD version;
            WORD entries;
            PALETTEENTRY colours[236];
        } logical{0x300, 236, {}};
        for (int i = 0; i < 236; ++i) {
            logical.colours[i] = {static_cast<BYTE>(i % 7), static_cast<BYTE>(20 + i), static_cast<BYTE>(i % 5), 0};
        }
        palette_.Reset(::CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical)));
    }

    // Brings the window to the front and realises the palette on it in the
    // foreground: on a palette device it takes every system-palette entry
    // the system does not keep for itself. False without a surface.
    bool TakeSystemPalette(HWND window) const
    {
        ::SetForegroundWindow(window);
        const WindowDc dc(window);
        if (!dc || !palette_) {
            return false;
        }
        const HPALETTE previous = ::SelectPalette(dc.Get(), palette_.Get(), FALSE);
        ::RealizePalette(dc.Get());
        ::SelectPalette(dc.Get(), previous, TRUE);
        return true;
    }

private:
    PaletteHandle palette_;
};

}  // namespace care::test
