// Opens a companion's request block for the length of one request.
#pragma once

#include <cstddef>
#include <cstdint>

namespace care {

// The block's view and the bytes that can safely be touched in it: the
// committed region the mapping gives us, never more.
struct RequestBlockView {
    uint8_t* bytes;
    size_t size;
};
using BlockOperation = void (*)(RequestBlockView block);

// Opens the mapping named name with write access, maps all of it, runs the
// operation when the view holds at least minimumSize bytes, then unmaps and
// closes. A missing, unmappable or too small block is ignored. Returns whether
// the operation ran.
bool RunOnRequestBlock(const char* name, size_t minimumSize, BlockOperation operation);

int32_t ReadBlockInt(RequestBlockView block, size_t offset);
void WriteBlockInt(RequestBlockView block, size_t offset, int32_t value);

}  // namespace care
