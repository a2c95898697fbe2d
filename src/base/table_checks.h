// Compile-time checks for tables indexed by an id: a row left out or put in
// the wrong place must stop the build, not quietly become row 0.
#pragma once

#include <cstddef>

namespace care {

// Whether row i carries id i in the given column.
template <typename Row, std::size_t kCount, typename Id>
consteval bool EveryRowInPlace(const Row (&rows)[kCount], Id Row::*column)
{
    for (std::size_t i = 0; i < kCount; ++i) {
        if (static_cast<std::size_t>(rows[i].*column) != i) {
            return false;
        }
    }
    return true;
}

// Whether an order of kCount ids names each of 0 … kCount − 1 exactly once.
template <typename Id, std::size_t kCount>
consteval bool HoldsEachOnce(const Id (&order)[kCount])
{
    bool seen[kCount] = {};
    for (Id id : order) {
        const auto index = static_cast<std::size_t>(id);
        if (index >= kCount || seen[index]) {
            return false;
        }
        seen[index] = true;
    }
    return true;
}

}  // namespace care
