// Picture files are untrusted: a cut or corrupt one counts as missing and
// never takes the process down (the platform's loader reads past the end of
// a cut file), while every whole kind of BMP still loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/bitmap_file.h"
#include "panel_harness.h"
#include "panels/framework/pictures.h"
#include "photo_files.h"
#include "scratch_registry.h"

namespace care::test {
namespace {

void Put32(std::vector<uint8_t>& file, size_t at, uint32_t value) { std::memcpy(file.data() + at, &value, 4); }

std::vector<uint8_t> Cut(std::vector<uint8_t> file, size_t size)
{
    file.resize(size);
    return file;
}

std::vector<uint8_t> With32(std::vector<uint8_t> file, size_t at, uint32_t value)
{
    Put32(file, at, value);
    return file;
}

// A 24-bit picture: no colour table; byte i of the pixels is i * 7 % 256.
std::vector<uint8_t> TrueColourFile(int width, int height)
{
    TrueColourHead head = TrueColourHeadOf(width, height);
    std::vector<uint8_t> file = head.bytes;
    file.resize(head.fileSize);
    for (size_t i = 54; i < file.size(); ++i) {
        file[i] = static_cast<uint8_t>((i - 54) * 7);
    }
    return file;
}

// A 16-bit picture of bit fields (5-6-5) behind a 40-byte header, its masks
// following the header.
std::vector<uint8_t> BitFieldFile(int width, int height)
{
    const size_t stride = (static_cast<size_t>(width) * 2 + 3) & ~size_t{3};
    std::vector<uint8_t> file(66 + stride * height, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 10, 66);
    Put32(file, 14, 40);
    Put32(file, 18, static_cast<uint32_t>(width));
    Put32(file, 22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 16;
    Put32(file, 30, BI_BITFIELDS);
    Put32(file, 54, 0xF800);
    Put32(file, 58, 0x07E0);
    Put32(file, 62, 0x001F);
    for (size_t i = 66; i < file.size(); ++i) {
        file[i] = static_cast<uint8_t>((i - 66) * 13);
    }
    return file;
}

// The same pixels behind the old 12-byte header, with a 3-byte colour table.
std::vector<uint8_t> CoreHeaderFile(const PhotoPattern& photo)
{
    const std::vector<uint8_t> info = photo.File();
    const size_t infoPixels = 14 + 40 + static_cast<size_t>(photo.colours) * 4;
    const size_t table = 14 + 12;
    const size_t pixels = table + 256 * 3;
    std::vector<uint8_t> file(pixels + (info.size() - infoPixels), 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<uint32_t>(file.size()));
    Put32(file, 10, static_cast<uint32_t>(pixels));
    Put32(file, 14, 12);
    file[18] = static_cast<uint8_t>(photo.width);
    file[20] = static_cast<uint8_t>(photo.height);
    file[22] = 1;
    file[24] = 8;
    for (int i = 0; i < photo.colours; ++i) {
        std::memcpy(file.data() + table + i * 3, info.data() + 54 + i * 4, 3);
    }
    std::memcpy(file.data() + pixels, info.data() + infoPixels, info.size() - infoPixels);
    return file;
}

TEST(PictureFiles, CutOrCorruptFilesCountAsMissingAndWholeOnesLoad)
{
    const PhotoPattern photo{100, 100};
    const std::vector<uint8_t> whole = photo.File();
    const size_t pixels = 14 + 40 + 200 * 4;
    // Headers only, claiming far more pixels than follow.
    std::vector<uint8_t> huge = Cut(whole, pixels);
    Put32(huge, 18, 100000);
    Put32(huge, 22, 100000);
    struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool loads;
        SIZE size;
    } const cases[] = {
        {"whole", whole, true, {100, 100}},
        {"top-down rows", With32(whole, 22, static_cast<uint32_t>(-100)), true, {100, 100}},
        {"24 bits, no colour table", TrueColourFile(30, 20), true, {30, 20}},
        {"12-byte header", CoreHeaderFile({40, 30}), true, {40, 30}},
        {"one byte short of the last row", Cut(whole, whole.size() - 1), false, {}},
        {"cut in the colour table", Cut(whole, 14 + 40 + 100), false, {}},
        {"cut in the header", Cut(whole, 30), false, {}},
        {"empty", {}, false, {}},
        {"100000 x 100000 claimed", huge, false, {}},
        {"width far beyond 32 bits of bytes", With32(With32(whole, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF), false, {}},
        {"pixels said to start past the end", With32(whole, 10, 0x7FFFFFFF), false, {}},
        {"run-length compressed", With32(whole, 30, BI_RLE8), false, {}},
        {"more colours than 8 bits can index", With32(whole, 46, 300), false, {}},
        {"unknown header size", With32(whole, 14, 41), false, {}},
        {"not a BMP", With32(whole, 0, 0x464C457F), false, {}},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Write("picture.bmp", c.bytes);
        const BitmapHandle picture = LoadFilePicture(path.c_str());
        EXPECT_EQ(picture.Valid(), c.loads);
        EXPECT_EQ(PictureSize(picture.Get()).cx, c.size.cx);
        EXPECT_EQ(PictureSize(picture.Get()).cy, c.size.cy);
    }
    EXPECT_FALSE(LoadFilePicture((folder.Path() + "absent.bmp").c_str()).Valid());
    EXPECT_FALSE(LoadFilePicture(folder.Path().c_str()).Valid());  // a folder
}

// The top-left width x height of a picture, drawn on a true-colour surface.
Pixels Drawn(HBITMAP picture, int width, int height)
{
    Canvas canvas(width, height);
    DrawPicture(canvas.Dc(), picture, nullptr, 0, 0, width, height);
    return canvas.Read();
}

// The whole file as the platform draws a DIB held in memory, at its size.
Pixels DrawnFromMemory(const std::vector<uint8_t>& file, SIZE size)
{
    uint32_t pixels = 0;
    std::memcpy(&pixels, file.data() + 10, 4);
    Canvas canvas(size.cx, size.cy);
    ::StretchDIBits(canvas.Dc(), 0, 0, size.cx, size.cy, 0, 0, size.cx, size.cy, file.data() + pixels,
                    reinterpret_cast<const BITMAPINFO*>(file.data() + 14), DIB_RGB_COLORS, SRCCOPY);
    return canvas.Read();
}

// An object picture shows its top-left 60 x 60, and only that is read: the
// pixels the platform draws there from the whole file, of every kind of BMP.
TEST(PictureFiles, ACornerHoldsThePixelsOfTheWholePicturesCorner)
{
    const PhotoPattern photo{100, 90};
    struct {
        const char* name;
        std::vector<uint8_t> bytes;
        SIZE size;
    } const cases[] = {
        {"8 bits, bottom-up", photo.File(), {100, 90}},
        {"8 bits, top-down", With32(photo.File(), 22, static_cast<uint32_t>(-90)), {100, 90}},
        {"8 bits, smaller than the corner", PhotoPattern{40, 30}.File(), {40, 30}},
        {"8 bits, narrow and tall", PhotoPattern{7, 200}.File(), {7, 200}},
        {"24 bits", TrueColourFile(90, 75), {90, 75}},
        {"16-bit fields", BitFieldFile(70, 64), {70, 64}},
        {"12-byte header", CoreHeaderFile({80, 70}), {80, 70}},
    };
    ScratchFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Write("picture.bmp", c.bytes);
        const BitmapHandle corner = LoadFilePictureCorner(path.c_str(), 60, 60);
        ASSERT_TRUE(corner.Valid());
        const SIZE size = PictureSize(corner.Get());
        EXPECT_EQ(size.cx, std::min<LONG>(c.size.cx, 60));
        EXPECT_EQ(size.cy, std::min<LONG>(c.size.cy, 60));
        POINT at{};
        const Pixels shown = Drawn(corner.Get(), size.cx, size.cy);
        const Pixels whole = Crop(DrawnFromMemory(c.bytes, c.size), 0, 0, size.cx, size.cy);
        EXPECT_EQ(CountDifferences(shown, whole, {}, &at), 0)
            << "first difference at " << at.x << ", " << at.y << ": " << std::hex << shown.At(at.x, at.y) << " drawn, "
            << whole.At(at.x, at.y) << " in the whole file";
    }
}

// A whole picture of gigabytes (a sparse file: its pixels are never
// written) is refused from its header, as is anything wider, higher or
// longer than the bounds.
TEST(PictureFiles, PicturesBeyondTheBoundsCountAsMissing)
{
    ScratchFolder folder;
    const TrueColourHead huge = TrueColourHeadOf(26000, 26000);
    const std::string path = folder.WriteSparse("huge.bmp", huge.bytes, huge.fileSize);
    EXPECT_FALSE(LoadFilePicture(path.c_str()).Valid());
    EXPECT_FALSE(LoadFilePictureCorner(path.c_str(), 60, 60).Valid());
    BitmapLayout layout;
    BitmapCheck check = BitmapCheck::kWhole;
    EXPECT_FALSE(OpenWholeBitmapFile(path.c_str(), &layout, &check));
    EXPECT_EQ(check, BitmapCheck::kTooLarge);
    EXPECT_EQ(layout.width, 26000);
    EXPECT_EQ(layout.height, 26000);
    EXPECT_EQ(layout.fileSize, huge.fileSize);

    // The headers alone tell; each is checked against the size its file
    // would have.
    const auto head = [](int width, int height, int bits = 24) {
        TrueColourHead made = TrueColourHeadOf(width, height < 0 ? -height : height);
        Put32(made.bytes, 22, static_cast<uint32_t>(height));
        made.bytes[28] = static_cast<uint8_t>(bits);
        const uint64_t stride = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
        made.fileSize = 54 + stride * static_cast<uint64_t>(height < 0 ? -height : height);
        return made;
    };
    struct {
        const char* name;
        TrueColourHead file;
        uint64_t extra;
        BitmapCheck check;
    } const cases[] = {
        {"4096 x 4096, 24 bits", head(4096, 4096), 0, BitmapCheck::kWhole},
        {"4096 x 4096, 32 bits", head(4096, 4096, 32), 0, BitmapCheck::kWhole},
        {"4096 x 4096 top-down", head(4096, -4096), 0, BitmapCheck::kWhole},
        {"4097 wide", head(4097, 1), 0, BitmapCheck::kTooLarge},
        {"4097 high", head(1, 4097), 0, BitmapCheck::kTooLarge},
        {"4097 high, top-down", head(1, -4097), 0, BitmapCheck::kTooLarge},
        {"8 x 8 in a file of 65 MiB", head(8, 8), (uint64_t{65} << 20) - head(8, 8).fileSize, BitmapCheck::kWhole},
        {"8 x 8 in a longer file", head(8, 8), (uint64_t{65} << 20) - head(8, 8).fileSize + 1, BitmapCheck::kTooLarge},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckBitmapFile(c.file.bytes.data(), c.file.bytes.size(), c.file.fileSize + c.extra, nullptr),
                  c.check);
    }
}

}  // namespace
}  // namespace care::test
