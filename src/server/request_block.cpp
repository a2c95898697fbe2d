/*
 * Runs a callback on a named shared mapping and keeps the mapping open just for that call. The
 * usable size is measured from the view itself, and the callback runs only if it reaches the
 * caller's minimum. ReadBlockInt and WriteBlockInt check no bounds, so offsets must stay within
 * the block's size.
 */
#include "server/request_block.h"

#include <windows.h>

#include <cstring>

#include "base/handles.h"

namespace care {

namespace {

// The size of the committed, writable region at the start of a view. A
// mapping rounds up to whole pages; a reserved-only section commits less.
size_t UsableViewSize(void* view)
{
    MEMORY_BASIC_INFORMATION info{};
    if (::VirtualQuery(view, &info, sizeof(info)) != sizeof(info) || info.State != MEM_COMMIT) {
        return 0;
    }
    const DWORD writable = PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    // Touching a guard page raises an exception, so such a region counts as unusable even when
    // writable.
    if ((info.Protect & writable) == 0 || (info.Protect & PAGE_GUARD) != 0) {
        return 0;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(view);
    const uintptr_t end = reinterpret_cast<uintptr_t>(info.BaseAddress) + info.RegionSize;
    return end > start ? end - start : 0;
}

}  // namespace

bool RunOnRequestBlock(const char* name, size_t minimumSize, BlockOperation operation)
{
    KernelHandle mapping(::OpenFileMappingA(FILE_MAP_WRITE, FALSE, name));
    if (!mapping) {
        return false;
    }
    MappedView view(::MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, 0, 0, 0));
    if (!view) {
        return false;
    }
    const RequestBlockView block{static_cast<uint8_t*>(view.Get()), UsableViewSize(view.Get())};
    if (block.size < minimumSize) {
        return false;
    }
    // The view is unmapped on return, so the operation must not keep the pointer.
    operation(block);
    return true;
}

int32_t ReadBlockInt(RequestBlockView block, size_t offset)
{
    // Copied bytewise, so the offset need not be aligned.
    int32_t value;
    std::memcpy(&value, block.bytes + offset, sizeof(value));
    return value;
}

void WriteBlockInt(RequestBlockView block, size_t offset, int32_t value)
{
    std::memcpy(block.bytes + offset, &value, sizeof(value));
}

}  // namespace care
