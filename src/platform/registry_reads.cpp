#include "platform/registry_reads.h"

#include <memory>
#include <new>

namespace care {

std::optional<std::string> ReadValueBytes(HKEY key, const char* name, size_t capacity)
{
    if (capacity > kLargestValueRead) {
        return std::nullopt;
    }
    // Query into scratch space with room for one byte more, so a longer
    // value answers ERROR_MORE_DATA or its true length and is refused whole.
    BYTE scratch[kLargestValueRead];
    DWORD length = static_cast<DWORD>(capacity);
    if (::RegQueryValueExA(key, name, nullptr, nullptr, scratch, &length) != ERROR_SUCCESS || length > capacity) {
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(scratch), length);
}

std::optional<std::string> ReadValuePrefix(HKEY key, const char* name, size_t size)
{
    // One query for a value that fits, as almost every one does; the size
    // is asked for only when it does not.
    if (size <= kLargestValueRead) {
        if (std::optional<std::string> whole = ReadValueBytes(key, name, size)) {
            return whole;
        }
    }
    DWORD stored = 0;
    if (::RegQueryValueExA(key, name, nullptr, nullptr, nullptr, &stored) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    std::unique_ptr<BYTE[]> whole(new (std::nothrow) BYTE[stored + 1]);
    DWORD length = stored;
    if (!whole || ::RegQueryValueExA(key, name, nullptr, nullptr, whole.get(), &length) != ERROR_SUCCESS) {
        return std::nullopt;  // also a value that grew in between
    }
    return std::string(reinterpret_cast<const char*>(whole.get()), std::min<size_t>(length, size));
}

bool ValueExists(HKEY key, const char* name)
{
    return ::RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

}  // namespace care
