// Compile-time checks for tables indexed by an id: a row left out or put in
// the wrong place must stop the build, not quietly become row 0.
#pragma once

#include <cstddef>
#include <string_view>

namespace care {

// Whether row i carries id i in the given column (rows: an array of rows).
template <typename Rows, typename Column>
consteval bool EveryRowInPlace(const Rows& rows, Column column)
{
    std::size_t i = 0;
    for (const auto& row : rows) {
        if (static_cast<std::size_t>(row.*column) != i++) {
            return false;
        }
    }
    return true;
}

// Whether every name is there, not empty, and none is given twice.
template <std::size_t kCount>
consteval bool EveryNameDistinct(const char* const (&names)[kCount])
{
    for (std::size_t i = 0; i < kCount; ++i) {
        if (names[i] == nullptr || names[i][0] == '\0') {
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) {
            if (std::string_view(names[i]) == std::string_view(names[j])) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace care
