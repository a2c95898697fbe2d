// Typed reads of registry values, as the server and the tools make them: a
// value is never read in part into the caller's variable, and a value that
// is missing or does not fit reads as nothing.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

namespace care {

// The largest value read whole (the settings store's longest, the owned
// objects' counts).
constexpr size_t kLargestValueRead = 2000;

// The value's bytes, whatever its type, when it has at most capacity bytes
// (capacity at most kLargestValueRead); nothing when it is missing or longer.
std::optional<std::string> ReadValueBytes(HKEY key, const char* name, size_t capacity);

// The first size bytes of the value however long it is (all of a shorter
// one); nothing when it is missing.
std::optional<std::string> ReadValuePrefix(HKEY key, const char* name, size_t size);

// Whether the key holds a value of that name, of any type or size.
bool ValueExists(HKEY key, const char* name);

// A value of exactly sizeof(T) bytes, of any type.
template <typename T>
std::optional<T> ReadExactValue(HKEY key, const char* name)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const std::optional<std::string> bytes = ReadValueBytes(key, name, sizeof(T));
    if (!bytes || bytes->size() != sizeof(T)) {
        return std::nullopt;
    }
    T value;
    std::memcpy(&value, bytes->data(), sizeof(T));
    return value;
}

// A value of at most sizeof(T) bytes laid over base: a shorter one lands on
// its low bytes and keeps the rest of base. Nothing when it is missing or
// longer.
template <typename T>
std::optional<T> ReadValueOver(HKEY key, const char* name, T base)
{
    static_assert(std::is_trivially_copyable_v<T>);
    const std::optional<std::string> bytes = ReadValueBytes(key, name, sizeof(T));
    if (!bytes) {
        return std::nullopt;
    }
    std::memcpy(&base, bytes->data(), bytes->size());
    return base;
}

}  // namespace care
