// Picture files that anyone can drop into the product's folders: their
// headers are checked against the file's size before the platform's loader
// reads them, because that loader trusts them and reads past the end of a
// truncated file; and their size is bounded, because a whole picture of a
// few gigabytes would hold the server's one thread for seconds.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "base/handles.h"

namespace care {

// The most of a file's start that the check reads: the file header and the
// largest information header.
constexpr size_t kBitmapHeadSize = 14 + 124;

// The largest picture file the server reads. An object picture shows its
// top-left 60 x 60 and a photo is shown whole at its own size, so nothing a
// panel can show needs more than this; the file bound leaves room for a
// 4096 x 4096 picture of 32 bits with its headers.
constexpr int64_t kMostBitmapSide = 4096;
constexpr uint64_t kMostBitmapFileSize = uint64_t{65} << 20;

// What the check makes of a BMP file.
enum class BitmapCheck {
    kWhole,     // read by the server
    kNotWhole,  // truncated, compressed, or of a kind the server does not read
    kTooLarge,  // whole or not, wider or higher than kMostBitmapSide, or a file beyond kMostBitmapFileSize
};

// Where the parts of a checked file lie: enough to read any of its rows.
struct BitmapLayout {
    int32_t width = 0;
    int32_t height = 0;  // negative for top-down rows
    uint32_t bits = 0;
    uint32_t compression = BI_RGB;  // or BI_BITFIELDS, with three masks at kBitmapMasksOffset
    uint32_t colours = 0;           // colour-table entries
    uint32_t entrySize = 4;         // 3 in the 12-byte header's table
    uint64_t tableOffset = 0;
    uint64_t pixelOffset = 0;
    uint64_t stride = 0;  // bytes per row, padded to whole 32-bit words
    uint64_t fileSize = 0;
};

// The bit-field masks follow a 40-byte information header and lie inside
// every later one: at the same place either way.
constexpr uint64_t kBitmapMasksOffset = 14 + 40;

// Whether a BMP file of fileSize bytes, whose first bytes are head, holds
// everything its headers describe (information header, colour masks, colour
// table and every row of pixels) within the bounds above. Only uncompressed
// pictures (and bit-field pictures of 16 and 32 bits) are accepted; the size
// of compressed data cannot be checked without decoding it. Fills layout
// (when given) as far as the headers could be read.
BitmapCheck CheckBitmapFile(const uint8_t* head, size_t headSize, uint64_t fileSize, BitmapLayout* layout);

// The file, open for reading and shared with readers only, when it is a
// whole BMP file within the bounds; otherwise none. While the handle is held
// nobody can change the file, so a loader that opens it again, or reads
// through the handle, reads what was checked. layout and check (when given)
// receive what the check found, also for a refused file.
KernelHandle OpenWholeBitmapFile(const char* path, BitmapLayout* layout = nullptr, BitmapCheck* check = nullptr);

}  // namespace care
