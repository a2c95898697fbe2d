// Pictures, palettes and the drawing every panel shares: 8-bit DIB sections
// copied at their own size with the panel's palette selected.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "base/handles.h"

namespace care {

BitmapHandle LoadResourcePicture(int id);
// None when the file is missing, or truncated, corrupt, of a kind whose
// size cannot be checked, or larger than the bounds of base/bitmap_file.h.
BitmapHandle LoadFilePicture(const char* path);
// The top-left corner of such a picture file, at most width x height: only
// those rows, and only their first bytes, are read.
BitmapHandle LoadFilePictureCorner(const char* path, int width, int height);
// Width and height of a picture; 0 x 0 for none.
SIZE PictureSize(HBITMAP picture);

// The picture's colour table as a logical palette, or the halftone palette
// when it has none (more than 8 bits per pixel, or no picture).
PaletteHandle PaletteFromPicture(HWND window, HBITMAP picture);
// Realises the palette on the window's client surface; repaints everything
// when that changed the system palette.
void RealizePanelPalette(HWND window, HPALETTE palette, bool foreground);

// Selects a palette for a scope, restoring the previous one afterwards.
class SelectedPalette {
public:
    SelectedPalette(HDC dc, HPALETTE palette, bool forceBackground = false);
    ~SelectedPalette();
    SelectedPalette(const SelectedPalette&) = delete;
    SelectedPalette& operator=(const SelectedPalette&) = delete;

private:
    HDC dc_;
    HPALETTE previous_;
};

// BeginPaint and EndPaint around a scope of WM_PAINT: the update region is
// validated, the erase step paints the background, and drawing on Dc() is
// clipped to what needed repainting.
class PaintScope {
public:
    explicit PaintScope(HWND window) : window_(window) { dc_ = ::BeginPaint(window, &paint_); }
    ~PaintScope() { ::EndPaint(window_, &paint_); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    // Null when there is nothing to draw on.
    HDC Dc() const { return dc_; }

private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_ = nullptr;
};

// Copies width x height of the picture from its origin to (x, y) of dc.
void DrawPicture(HDC dc, HBITMAP picture, HPALETTE palette, int x, int y, int width, int height);

// The face of a five-face button for an owner-draw itemState:
// 0 normal, 1 pressed, 2 focused, 3 focused and pressed, 4 disabled.
int ButtonFaceIndex(UINT itemState);
// Two-face buttons show only whether they are pressed.
int TwoFaceIndex(UINT itemState);

// The pictures of one role (a button's faces, the mood faces, the bars), all
// drawn at one size; loaded as a whole and released as a whole.
class PictureSet {
public:
    static constexpr int kMaxCount = 9;

    template <size_t N>
    void Load(const int (&ids)[N], SIZE size)
    {
        static_assert(N <= kMaxCount);
        Load(ids, static_cast<int>(N), size);
    }
    // Null outside the set.
    HBITMAP operator[](int index) const;
    SIZE Size() const { return size_; }

private:
    void Load(const int* ids, int count, SIZE size);
    void Release();

    BitmapHandle pictures_[kMaxCount];
    int count_ = 0;
    SIZE size_{};
};

// The picture of the selected object in the Shop and the Owned Items panel.
class ObjectPicture {
public:
    // LocalRoot + "Images\" + N + ".bmp", of which only the top-left 60 x 60
    // is read; a picture that cannot be loaded (or whose path does not fit
    // 260 bytes) leaves none.
    void Load(int32_t objectNumber);
    void Free() { picture_.Reset(); }
    // The top-left 60 x 60 at (196, 36); nothing when there is no picture.
    void Draw(HDC dc, HPALETTE palette) const;
    bool Loaded() const { return picture_.Valid(); }
    // Where Draw puts it, in the panel's client coordinates.
    static RECT Square();

private:
    BitmapHandle picture_;
};

}  // namespace care
