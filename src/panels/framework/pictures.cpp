#include "panels/framework/pictures.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/bitmap_file.h"
#include "panels/framework/panel_table.h"
#include "settings/installation_paths.h"
#include "settings/settings_store.h"

namespace care {

namespace {

constexpr int kObjectPictureX = 196;
constexpr int kObjectPictureY = 36;
constexpr int kObjectPictureSide = 60;

// size bytes from offset of the file; false unless all of them were read.
bool ReadFileAt(HANDLE file, uint64_t offset, void* buffer, DWORD size)
{
    // The OVERLAPPED carries the read position, split into two 32-bit halves, so no separate seek
    // is needed.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD read = 0;
    return ::ReadFile(file, buffer, size, &read, &at) && read == size;
}

// The information header of a checked file's corner, with its masks or its
// colour table (a 12-byte header's three-byte entries widened to four).
struct CornerInfo {
    BITMAPINFOHEADER header;
    RGBQUAD table[256];
};

// Describes the smaller picture, not the file's: a file 200 wide and 100 high asked for 60 by 60
// gives 60 by 60, and a negative height stays negative so that row order is kept. A file smaller
// than the request keeps its own size.
bool ReadCornerInfo(HANDLE file, const BitmapLayout& layout, int width, int height, CornerInfo& info)
{
    // Widened before abs, since the lowest 32-bit height has no positive 32-bit counterpart.
    const LONG rows = static_cast<LONG>(std::min<int64_t>(std::abs(static_cast<int64_t>(layout.height)), height));
    info.header = {sizeof(BITMAPINFOHEADER),
                   std::min<LONG>(layout.width, width),
                   layout.height < 0 ? -rows : rows,
                   1,
                   static_cast<WORD>(layout.bits),
                   layout.compression,
                   0,
                   0,
                   0,
                   layout.bits <= 8 ? layout.colours : 0,
                   0};
    if (layout.compression == BI_BITFIELDS) {
        // The three colour masks belong directly after the 40-byte header, which is where table
        // begins.
        return ReadFileAt(file, kBitmapMasksOffset, info.table, 3 * sizeof(DWORD));
    }
    if (layout.bits > 8) {
        return true;  // a table of a direct-colour picture only suggests a palette
    }
    uint8_t entries[256 * 4];
    // Both buffers hold 256 entries of at most four bytes, so the layout must stay within those
    // limits.
    if (!ReadFileAt(file, layout.tableOffset, entries, layout.colours * layout.entrySize)) {
        return false;
    }
    for (uint32_t i = 0; i < layout.colours; ++i) {
        const uint8_t* entry = entries + i * layout.entrySize;
        info.table[i] = {entry[0], entry[1], entry[2], 0};
    }
    return true;
}

}  // namespace

BitmapHandle LoadResourcePicture(int id)
{
    return BitmapHandle(static_cast<HBITMAP>(
        ::LoadImageA(PanelInstance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION | LR_DEFAULTSIZE)));
}

BitmapHandle LoadFilePicture(const char* path)
{
    // The loader reads whatever the headers claim, past the end of a cut
    // file: it gets only files whose headers were checked, and they stay
    // unchanged while it reads them.
    const KernelHandle checked = OpenWholeBitmapFile(path);
    if (!checked) {
        return {};
    }
    return BitmapHandle(static_cast<HBITMAP>(
        ::LoadImageA(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION | LR_DEFAULTSIZE)));
}

BitmapHandle LoadFilePictureCorner(const char* path, int width, int height)
{
    BitmapLayout layout;
    const KernelHandle file = OpenWholeBitmapFile(path, &layout);
    CornerInfo info{};
    if (!file || !ReadCornerInfo(file.Get(), layout, width, height, info)) {
        return {};
    }
    // The section's pixel memory belongs to the bitmap, so an early return frees both through the
    // handle.
    void* bits = nullptr;
    BitmapHandle corner(
        ::CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!corner || bits == nullptr) {
        return {};
    }
    // Rows keep the file's order; bottom-up, the picture's top rows are the
    // file's last. A corner's row is a prefix of the file's row.
    const int64_t rows = std::abs(static_cast<int64_t>(info.header.biHeight));
    // For a bottom-up file of 100 rows and a corner of 60, first is 40: file rows 40 to 99 are the
    // top 60.
    const uint64_t first = layout.height < 0 ? 0 : static_cast<uint64_t>(layout.height - rows);
    // Rows are padded to four bytes: 60 pixels at 24 bits are 1440 bits, giving 180 bytes. Reading
    // steps by the file's stride but writing by this one.
    const DWORD stride = (static_cast<DWORD>(info.header.biWidth) * layout.bits + 31) / 32 * 4;
    for (int64_t row = 0; row < rows; ++row) {
        if (!ReadFileAt(file.Get(), layout.pixelOffset + (first + row) * layout.stride,
                        static_cast<uint8_t*>(bits) + row * stride, stride)) {
            return {};
        }
    }
    return corner;
}

SIZE PictureSize(HBITMAP picture)
{
    BITMAP info{};
    if (picture == nullptr || ::GetObjectA(picture, sizeof(info), &info) == 0) {
        return {0, 0};
    }
    return {info.bmWidth, info.bmHeight};
}

// GetDIBColorTable needs the picture selected into a context. It gives 0 for a picture without a
// colour table, and count also stays 0 for a null picture; both then get the halftone palette.
PaletteHandle PaletteFromPicture(HWND window, HBITMAP picture)
{
    RGBQUAD table[256];
    UINT count = 0;
    {
        WholeWindowDc windowDc(window);
        MemoryDc memory(::CreateCompatibleDC(windowDc.Get()));
        if (memory && picture != nullptr) {
            SelectedObject selected(memory.Get(), picture);
            count = ::GetDIBColorTable(memory.Get(), 0, 256, table);
        }
    }
    if (count >= 1) {
        // LOGPALETTE declares just one entry, so this struct repeats its layout with room for 256.
        struct {
            WORD version;
            WORD entries;
            PALETTEENTRY colours[256];
        } logical{};
        logical.version = 0x300;
        logical.entries = static_cast<WORD>(count);
        for (UINT i = 0; i < count; ++i) {
            logical.colours[i] = {table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue, 0};
        }
        return PaletteHandle(::CreatePalette(reinterpret_cast<const LOGPALETTE*>(&logical)));
    }
    WholeWindowDc dc(window);
    return PaletteHandle(::CreateHalftonePalette(dc.Get()));
}

SelectedPalette::SelectedPalette(HDC dc, HPALETTE palette, bool forceBackground)
    : dc_(dc), previous_(palette != nullptr ? ::SelectPalette(dc, palette, forceBackground ? TRUE : FALSE) : nullptr)
{}

SelectedPalette::~SelectedPalette()
{
    if (previous_ != nullptr) {
        ::SelectPalette(dc_, previous_, TRUE);
    }
}

void RealizePanelPalette(HWND window, HPALETTE palette, bool foreground)
{
    WindowDc dc(window);
    if (!dc || palette == nullptr) {
        return;
    }
    // In the foreground the palette is mapped afresh: Wine skips realising the
    // palette it realised last, which after a background realisation (the
    // panel deactivated, or told of another program's palette) would leave
    // that program's colours in place on activation.
    if (foreground) {
        ::UnrealizeObject(palette);
    }
    SelectedPalette selected(dc.Get(), palette, !foreground);
    if (::RealizePalette(dc.Get()) != 0) {
        ::InvalidateRect(window, nullptr, TRUE);
    }
}

// Copies unscaled from the picture's top-left corner. The palette goes into the memory context
// only; callers select it into dc themselves, as PaintBackground and DrawButton do.
void DrawPicture(HDC dc, HBITMAP picture, HPALETTE palette, int x, int y, int width, int height)
{
    if (picture == nullptr) {
        return;
    }
    MemoryDc memory(::CreateCompatibleDC(dc));
    if (!memory) {
        return;
    }
    SelectedPalette memoryPalette(memory.Get(), palette);
    SelectedObject selected(memory.Get(), picture);
    ::BitBlt(dc, x, y, width, height, memory.Get(), 0, 0, SRCCOPY);
}

// Faces run 0 plain, 1 pressed, 2 focused, 3 focused and pressed, 4 disabled; disabled outranks
// the rest.
int ButtonFaceIndex(UINT itemState)
{
    if ((itemState & ODS_DISABLED) != 0) {
        return 4;
    }
    return 2 * ((itemState & ODS_FOCUS) != 0 ? 1 : 0) + ((itemState & ODS_SELECTED) != 0 ? 1 : 0);
}

int TwoFaceIndex(UINT itemState) { return (itemState & ODS_SELECTED) != 0 ? 1 : 0; }

// The count must fit pictures_, as it is not checked here. A picture that fails to load leaves its
// slot null without shifting later faces.
void PictureSet::Load(const int* ids, int count, SIZE size)
{
    Release();
    for (int i = 0; i < count; ++i) {
        pictures_[i] = LoadResourcePicture(ids[i]);
    }
    count_ = count;
    size_ = size;
}

void PictureSet::Release()
{
    for (BitmapHandle& picture : pictures_) {
        picture.Reset();
    }
    count_ = 0;
}

// An index outside the loaded set gives null, which DrawPicture ignores, so a button asking for
// face 4 of a two-face set draws nothing.
HBITMAP PictureSet::operator[](int index) const
{
    return index >= 0 && index < count_ ? pictures_[index].Get() : nullptr;
}

void ObjectPicture::Load(int32_t objectNumber)
{
    picture_.Reset();
    const char* localRoot = GetLocalRoot();
    if (localRoot == nullptr) {
        return;
    }
    const std::string path = ObjectPicturePath(localRoot, objectNumber);
    if (path.size() >= MAX_PATH) {
        return;  // longer than any path the system opens
    }
    picture_ = LoadFilePictureCorner(path.c_str(), kObjectPictureSide, kObjectPictureSide);
}

// The square Draw fills, from (196, 36) to (256, 96), with right and bottom exclusive as in any
// RECT.
RECT ObjectPicture::Square()
{
    return {kObjectPictureX, kObjectPictureY, kObjectPictureX + kObjectPictureSide,
            kObjectPictureY + kObjectPictureSide};
}

void ObjectPicture::Draw(HDC dc, HPALETTE palette) const
{
    DrawPicture(dc, picture_.Get(), palette, kObjectPictureX, kObjectPictureY, kObjectPictureSide, kObjectPictureSide);
}

}  // namespace care
