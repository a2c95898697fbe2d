/*
 * Judges from a BMP file's headers and its size alone whether every part they describe lies inside
 * the file. OpenWholeBitmapFile opens the file, reads its head and hands it to CheckBitmapFile,
 * which runs Check on a local layout. Check tests the headers, then the size limits, then the
 * pixel format, the colour table and the rows, each step relying on the ones before. The layout is
 * filled along the way, so a refused file leaves what was found up to the refusal.
 */
#include "base/bitmap_file.h"

#include <algorithm>
#include <cstring>

namespace care {

namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

// Copied, not cast, because header fields need not be aligned: the pixel offset, for one, is a
// 32-bit value at byte 10.
uint16_t Read16(const uint8_t* at)
{
    uint16_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

uint32_t Read32(const uint8_t* at)
{
    uint32_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// The core header and the information header with its later extensions.
bool KnownHeaderSize(uint32_t size)
{
    for (uint32_t known : {kCoreHeaderSize, kInfoHeaderSize, 52u, 56u, 108u, 124u}) {
        if (size == known) {
            return true;
        }
    }
    return false;
}

struct PictureShape {
    int64_t width;
    int64_t height;  // negative for top-down rows
    uint32_t planes;
    uint32_t bits;
    uint32_t compression;
    uint64_t colours;
    uint64_t entrySize;
};

// The caller must have made sure that infoSize bytes are there. The 12-byte header has unsigned
// 16-bit sides, so its height is never negative, and it has no compression or colour count; its
// table entries take 3 bytes.
PictureShape ReadShape(const uint8_t* info, uint32_t infoSize)
{
    if (infoSize == kCoreHeaderSize) {
        return {Read16(info + 4), Read16(info + 6), Read16(info + 8), Read16(info + 10), BI_RGB, 0, 3};
    }
    return {static_cast<int32_t>(Read32(info + 4)),
            static_cast<int32_t>(Read32(info + 8)),
            Read16(info + 12),
            Read16(info + 14),
            Read32(info + 16),
            Read32(info + 32),
            4};
}

BitmapCheck Check(const uint8_t* head, size_t headSize, uint64_t fileSize, BitmapLayout& layout)
{
    // The information header's size is read from bytes 14 to 17, so at least 18 bytes are needed
    // before anything else can be looked at.
    if (headSize > fileSize || headSize < kFileHeaderSize + 4 || head[0] != 'B' || head[1] != 'M') {
        return BitmapCheck::kNotWhole;
    }
    const uint64_t pixelOffset = Read32(head + 10);
    const uint32_t infoSize = Read32(head + kFileHeaderSize);
    // Keeps ReadShape inside head: a 40-byte information header needs 54 bytes.
    if (!KnownHeaderSize(infoSize) || kFileHeaderSize + infoSize > headSize) {
        return BitmapCheck::kNotWhole;
    }
    PictureShape shape = ReadShape(head + kFileHeaderSize, infoSize);
    if (shape.planes != 1 || shape.width <= 0 || shape.height == 0) {
        return BitmapCheck::kNotWhole;
    }
    // Negated in 64 bits, so a height of -2147483648 does not overflow.
    const uint64_t rows = static_cast<uint64_t>(shape.height < 0 ? -shape.height : shape.height);
    layout.width = static_cast<int32_t>(shape.width);
    layout.height = static_cast<int32_t>(shape.height);
    layout.bits = shape.bits;
    layout.compression = shape.compression;
    layout.entrySize = static_cast<uint32_t>(shape.entrySize);
    // Before anything else about the picture: the doctor names the size of
    // a huge file whatever else is wrong with it.
    if (shape.width > kMostBitmapSide || rows > kMostBitmapSide || fileSize > kMostBitmapFileSize) {
        return BitmapCheck::kTooLarge;
    }
    const bool paletted = shape.bits == 1 || shape.bits == 4 || shape.bits == 8;
    // With the 12-byte header only 1, 4, 8 and 24 bits pass.
    const bool direct = shape.bits == 24 || ((shape.bits == 16 || shape.bits == 32) && infoSize != kCoreHeaderSize);
    if (!paletted && !direct) {
        return BitmapCheck::kNotWhole;
    }
    uint64_t masks = 0;
    if (shape.compression == BI_BITFIELDS) {
        if (shape.bits != 16 && shape.bits != 32) {
            return BitmapCheck::kNotWhole;
        }
        // After a 40-byte header the three 4-byte masks push the colour table on to byte 14 + 40 +
        // 12 = 66.
        masks = infoSize == kInfoHeaderSize ? 12 : 0;  // later headers hold them
    } else if (shape.compression != BI_RGB) {
        return BitmapCheck::kNotWhole;
    }
    // A picture without a palette may still carry a table, of up to 256 entries. The bound also
    // keeps the table's size in bytes small.
    const uint64_t mostColours = paletted ? uint64_t{1} << shape.bits : 256;
    if (shape.colours > mostColours) {
        return BitmapCheck::kNotWhole;
    }
    // In a paletted picture zero stands for the full table: 16 entries for 4 bits. In the others
    // it means no table.
    if (shape.colours == 0 && paletted) {
        shape.colours = mostColours;
    }
    layout.colours = static_cast<uint32_t>(shape.colours);
    layout.tableOffset = kFileHeaderSize + infoSize + masks;
    const uint64_t tableEnd = layout.tableOffset + shape.colours * shape.entrySize;
    // With pixelOffset no greater than fileSize, the subtraction in the row test cannot wrap.
    if (tableEnd > fileSize || pixelOffset < kFileHeaderSize + infoSize || pixelOffset > fileSize) {
        return BitmapCheck::kNotWhole;
    }
    layout.pixelOffset = pixelOffset;
    // Rows are padded to whole 32-bit words. Divided, not multiplied: a
    // claimed size far beyond the file must not wrap round to a small one.
    layout.stride = (static_cast<uint64_t>(shape.width) * shape.bits + 31) / 32 * 4;
    return rows <= (fileSize - pixelOffset) / layout.stride ? BitmapCheck::kWhole : BitmapCheck::kNotWhole;
}

}  // namespace

BitmapCheck CheckBitmapFile(const uint8_t* head, size_t headSize, uint64_t fileSize, BitmapLayout* layout)
{
    BitmapLayout found;
    found.fileSize = fileSize;
    const BitmapCheck check = Check(head, headSize, fileSize, found);
    if (layout != nullptr) {
        *layout = found;
    }
    return check;
}

KernelHandle OpenWholeBitmapFile(const char* path, BitmapLayout* layout, BitmapCheck* check)
{
    // Set first, so a file that cannot be opened or read reports kNotWhole; layout is left
    // untouched in those cases.
    if (check != nullptr) {
        *check = BitmapCheck::kNotWhole;
    }
    KernelHandle file(
        ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // Only files on a disk: a pipe or a device could block the read.
    if (!file || ::GetFileType(file.Get()) != FILE_TYPE_DISK || !::GetFileSizeEx(file.Get(), &size) ||
        size.QuadPart < 0) {
        return {};
    }
    uint8_t head[kBitmapHeadSize];
    // A file shorter than the head buffer is asked only for the bytes it has, so any short read
    // means failure.
    const DWORD wanted = static_cast<DWORD>(std::min<uint64_t>(static_cast<uint64_t>(size.QuadPart), sizeof(head)));
    DWORD read = 0;
    if (!::ReadFile(file.Get(), head, wanted, &read, nullptr) || read != wanted) {
        return {};
    }
    const BitmapCheck found = CheckBitmapFile(head, read, static_cast<uint64_t>(size.QuadPart), layout);
    if (check != nullptr) {
        *check = found;
    }
    if (found != BitmapCheck::kWhole) {
        return {};
    }
    // The file position now stands just after the head, so whoever reads through the handle must
    // seek first.
    return file;
}

}  // namespace care
