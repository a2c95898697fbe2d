// Picture files that anyone can drop into the product's folders: their
// headers are checked against the file's size before the platform's loader
// reads them, because that loader trusts them and reads past the end of a
// truncated file.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "base/handles.h"

namespace care {

// The most of a file's start that the check reads: the file header and the
// largest information header.
constexpr size_t kBitmapHeadSize = 14 + 124;

// Whether a BMP file of fileSize bytes, whose first bytes are head, holds
// everything its headers describe: information header, colour masks, colour
// table and every row of pixels. Only uncompressed pictures (and bit-field
// pictures of 16 and 32 bits) are accepted; the size of compressed data
// cannot be checked without decoding it.
bool BitmapFileIsWhole(const uint8_t* head, size_t headSize, uint64_t fileSize);

// The file, open for reading and shared with readers only, when it is a
// whole BMP file; otherwise none. While the handle is held nobody can change
// the file, so a loader that opens it again reads what was checked.
KernelHandle OpenWholeBitmapFile(const char* path);

}  // namespace care
