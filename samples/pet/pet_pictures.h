// The pet's expression pictures (8-bit, one colour table between them) and
// the palette built from that table, which the window realises so that the
// pet looks right on a 256-colour screen too.
#pragma once

#include <windows.h>

#include "base/handles.h"
#include "sample_pet.h"

namespace pet {

inline constexpr int kPictureSide = 112;  // pixels at 96 dpi

class PetPictures {
public:
    // False when a picture is missing from the program's resources.
    bool Load(HINSTANCE instance);
    HPALETTE Palette() const { return palette_.Get(); }
    // Draws the expression scaled into the window's client area.
    void Draw(HDC dc, int expression, SIZE client) const;

private:
    care::BitmapHandle faces_[kExpressionCount];
    care::PaletteHandle palette_;
};

// Selects and realises the palette on the window (in the background when
// another window is active); repaints when that changed the colours.
void RealizePetPalette(HWND window, HPALETTE palette, bool foreground);

}  // namespace pet
