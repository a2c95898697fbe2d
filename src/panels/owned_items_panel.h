// The Owned Items panel's operation that the rest of the server calls.
#pragma once

#include <cstdint>

namespace care {

// Refills the list and selects the object if it is listed, when the panel is
// open; tells nobody (the caller has).
void RefreshOwnedList(int32_t objectNumber);

}  // namespace care
