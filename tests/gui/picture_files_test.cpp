// Picture files are untrusted: a cut or corrupt one counts as missing and
// never takes the process down (the platform's loader reads past the end of
// a cut file), while every whole kind of BMP still loads.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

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

// A 24-bit picture: no colour table.
std::vector<uint8_t> TrueColourFile(int width, int height)
{
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    std::vector<uint8_t> file(54 + stride * height, 0x5A);
    std::memset(file.data(), 0, 54);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, static_cast<uint32_t>(file.size()));
    Put32(file, 10, 54);
    Put32(file, 14, 40);
    Put32(file, 18, static_cast<uint32_t>(width));
    Put32(file, 22, static_cast<uint32_t>(height));
    file[26] = 1;
    file[28] = 24;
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

}  // namespace
}  // namespace care::test
