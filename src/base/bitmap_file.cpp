#include "base/bitmap_file.h"

#include <algorithm>
#include <cstring>

namespace care {

namespace {

constexpr uint64_t kFileHeaderSize = 14;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;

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

}  // namespace

bool BitmapFileIsWhole(const uint8_t* head, size_t headSize, uint64_t fileSize)
{
    if (headSize > fileSize || headSize < kFileHeaderSize + 4 || head[0] != 'B' || head[1] != 'M') {
        return false;
    }
    const uint64_t pixelOffset = Read32(head + 10);
    const uint32_t infoSize = Read32(head + kFileHeaderSize);
    if (!KnownHeaderSize(infoSize) || kFileHeaderSize + infoSize > headSize) {
        return false;
    }
    PictureShape shape = ReadShape(head + kFileHeaderSize, infoSize);
    if (shape.planes != 1 || shape.width <= 0 || shape.height == 0) {
        return false;
    }
    const bool paletted = shape.bits == 1 || shape.bits == 4 || shape.bits == 8;
    const bool direct = shape.bits == 24 || ((shape.bits == 16 || shape.bits == 32) && infoSize != kCoreHeaderSize);
    if (!paletted && !direct) {
        return false;
    }
    uint64_t masks = 0;
    if (shape.compression == BI_BITFIELDS) {
        if (shape.bits != 16 && shape.bits != 32) {
            return false;
        }
        masks = infoSize == kInfoHeaderSize ? 12 : 0;  // later headers hold them
    } else if (shape.compression != BI_RGB) {
        return false;
    }
    const uint64_t mostColours = paletted ? uint64_t{1} << shape.bits : 256;
    if (shape.colours > mostColours) {
        return false;
    }
    if (shape.colours == 0 && paletted) {
        shape.colours = mostColours;
    }
    const uint64_t tableEnd = kFileHeaderSize + infoSize + masks + shape.colours * shape.entrySize;
    if (tableEnd > fileSize || pixelOffset < kFileHeaderSize + infoSize || pixelOffset > fileSize) {
        return false;
    }
    // Rows are padded to whole 32-bit words. Divided, not multiplied: a
    // claimed size far beyond the file must not wrap round to a small one.
    const uint64_t stride = (static_cast<uint64_t>(shape.width) * shape.bits + 31) / 32 * 4;
    const uint64_t rows = static_cast<uint64_t>(shape.height < 0 ? -shape.height : shape.height);
    return rows <= (fileSize - pixelOffset) / stride;
}

KernelHandle OpenWholeBitmapFile(const char* path)
{
    KernelHandle file(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // Only files on a disk: a pipe or a device could block the read.
    if (!file || ::GetFileType(file.Get()) != FILE_TYPE_DISK || !::GetFileSizeEx(file.Get(), &size) ||
        size.QuadPart < 0) {
        return {};
    }
    uint8_t head[kBitmapHeadSize];
    const DWORD wanted = static_cast<DWORD>(std::min<uint64_t>(static_cast<uint64_t>(size.QuadPart), sizeof(head)));
    DWORD read = 0;
    if (!::ReadFile(file.Get(), head, wanted, &read, nullptr) || read != wanted ||
        !BitmapFileIsWhole(head, read, static_cast<uint64_t>(size.QuadPart))) {
        return {};
    }
    return file;
}

}  // namespace care
