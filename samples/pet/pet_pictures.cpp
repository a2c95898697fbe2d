#include "pet_pictures.h"

#include "resource_ids.h"

namespace pet {

namespace {

// Restores the dc's palette when the scope ends.
class PaletteScope {
public:
    PaletteScope(HDC dc, HPALETTE palette, bool background)
        : dc_(dc), previous_(palette != nullptr ? ::SelectPalette(dc, palette, background) : nullptr)
    {}
    ~PaletteScope()
    {
        if (previous_ != nullptr) {
            ::SelectPalette(dc_, previous_, TRUE);
        }
    }
    PaletteScope(const PaletteScope&) = delete;
    PaletteScope& operator=(const PaletteScope&) = delete;

private:
    HDC dc_;
    HPALETTE previous_;
};

// The colour table of an 8-bit DIB section as a logical palette.
care::PaletteHandle PaletteOfPicture(HBITMAP picture)
{
    care::MemoryDc memory(::CreateCompatibleDC(nullptr));
    if (!memory) {
        return {};
    }
    RGBQUAD table[256];
    UINT count = 0;
    {
        // GetDIBColorTable reads the bitmap selected into the context, so the picture stays
        // selected just for this block.
        care::SelectedObject selected(memory.Get(), picture);
        count = ::GetDIBColorTable(memory.Get(), 0, 256, table);
    }
    // A picture without a colour table gets the system's halftone palette instead.
    if (count == 0) {
        return care::PaletteHandle(::CreateHalftonePalette(nullptr));
    }
    struct {
        LOGPALETTE head;
        // LOGPALETTE already holds one entry, so 255 more make room for the full 256.
        PALETTEENTRY more[255];
    } logical{};
    logical.head.palVersion = 0x300;
    logical.head.palNumEntries = static_cast<WORD>(count);
    PALETTEENTRY* entries = logical.head.palPalEntry;
    for (UINT i = 0; i < count; ++i) {
        entries[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
    }
    return care::PaletteHandle(::CreatePalette(&logical.head));
}

}  // namespace

bool PetPictures::Load(HINSTANCE instance)
{
    for (int i = 0; i < kExpressionCount; ++i) {
        faces_[i].Reset(static_cast<HBITMAP>(::LoadImageA(instance, MAKEINTRESOURCEA(IDB_PET_EXPRESSION_0 + i),
                                                          IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
        if (!faces_[i]) {
            return false;
        }
    }
    // One palette serves all faces, so they must share the first one's colour table.
    palette_ = PaletteOfPicture(faces_[0].Get());
    return true;
}

void PetPictures::Draw(HDC dc, int expression, SIZE client) const
{
    if (expression < 0 || expression >= kExpressionCount) {
        return;
    }
    care::MemoryDc memory(::CreateCompatibleDC(dc));
    if (!memory) {
        return;
    }
    PaletteScope windowPalette(dc, palette_.Get(), FALSE);
    PaletteScope memoryPalette(memory.Get(), palette_.Get(), FALSE);
    // Declared last, so the picture is deselected before the palettes are restored and the memory
    // context is deleted.
    care::SelectedObject face(memory.Get(), faces_[expression].Get());
    // Colour-on-colour halftoning keeps the scaled picture's edges smooth;
    // at 96 dpi the copy is one to one.
    ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    ::StretchBlt(dc, 0, 0, client.cx, client.cy, memory.Get(), 0, 0, kPictureSide, kPictureSide, SRCCOPY);
}

void RealizePetPalette(HWND window, HPALETTE palette, bool foreground)
{
    care::WindowDc dc(window);
    if (!dc || palette == nullptr) {
        return;
    }
    // In the foreground the palette is mapped afresh: Wine skips realising the
    // palette it realised last, which after a background realisation would
    // leave the other program's colours in place on activation.
    if (foreground) {
        ::UnrealizeObject(palette);
    }
    PaletteScope selected(dc.Get(), palette, !foreground);
    if (::RealizePalette(dc.Get()) != 0) {
        ::InvalidateRect(window, nullptr, FALSE);
    }
}

}  // namespace pet
