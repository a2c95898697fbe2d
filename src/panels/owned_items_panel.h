// The Owned Items panel's operation that the rest of the server calls.
#pragma once

#include <cstdint>

namespace care {

// After the object's count changed, when the panel is open: the list shows
// what a refill would (the object selected if it is listed, nothing
// otherwise), changing only the object's own item; tells nobody (the caller
// has).
void RefreshOwnedList(int32_t objectNumber);

}  // namespace care
