#include "panels/framework/pictures.h"

#include <cstdio>
#include <cstring>

#include "base/bitmap_file.h"
#include "panels/framework/panel_table.h"
#include "settings/settings_store.h"

namespace care {

namespace {

constexpr int kObjectPictureX = 196;
constexpr int kObjectPictureY = 36;
constexpr int kObjectPictureSide = 60;

}  // namespace

BitmapHandle LoadResourcePicture(int id)
{
    return BitmapHandle(static_cast<HBITMAP>(::LoadImageA(PanelInstance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0,
                                                          LR_CREATEDIBSECTION | LR_DEFAULTSIZE)));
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

SIZE PictureSize(HBITMAP picture)
{
    BITMAP info{};
    if (picture == nullptr || ::GetObjectA(picture, sizeof(info), &info) == 0) {
        return {0, 0};
    }
    return {info.bmWidth, info.bmHeight};
}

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
{
}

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
    SelectedPalette selected(dc.Get(), palette, !foreground);
    if (::RealizePalette(dc.Get()) != 0) {
        ::InvalidateRect(window, nullptr, TRUE);
    }
}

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

int ButtonFaceIndex(UINT itemState)
{
    if ((itemState & ODS_DISABLED) != 0) {
        return 4;
    }
    return 2 * ((itemState & ODS_FOCUS) != 0 ? 1 : 0) + ((itemState & ODS_SELECTED) != 0 ? 1 : 0);
}

int TwoFaceIndex(UINT itemState) { return (itemState & ODS_SELECTED) != 0 ? 1 : 0; }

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
    char path[260];
    const int length = std::snprintf(path, sizeof(path), "%sImages\\%d.bmp", localRoot, static_cast<int>(objectNumber));
    if (length < 0 || length >= static_cast<int>(sizeof(path))) {
        return;  // a cut path could name some other file
    }
    picture_ = LoadFilePicture(path);
}

RECT ObjectPicture::Square()
{
    return {kObjectPictureX, kObjectPictureY, kObjectPictureX + kObjectPictureSide,
            kObjectPictureY + kObjectPictureSide};
}

void ObjectPicture::Draw(HDC dc, HPALETTE palette) const
{
    DrawPicture(dc, picture_.Get(), palette, kObjectPictureX, kObjectPictureY, kObjectPictureSide,
                kObjectPictureSide);
}

}  // namespace care
