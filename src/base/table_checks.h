// Compile-time checks for tables indexed by an id: a row left out or put in
// the wrong place must stop the build, not quietly become row 0.
#pragma once

#include <cstddef>
#include <string_view>

namespace care {

// A column a row leaves out stops the build with an error that names it:
// give each member of a row struct the default initialiser
// MissingColumn<"name">{}, and build the rows in a constant expression.
template <std::size_t kLength>
struct ColumnName {
    char text[kLength];
    consteval ColumnName(const char (&name)[kLength])
    {
        for (std::size_t i = 0; i < kLength; ++i) {
            text[i] = name[i];
        }
    }
};
template <ColumnName kColumn>
struct MissingColumn {
    template <typename T>
    operator T() const;  // never defined, and not constexpr: the error says which column
};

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
