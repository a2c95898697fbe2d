// The Owned Items panel's operations that the rest of the server calls.
#pragma once

#include <cstdint>

namespace care {

// Refills the list and reselects the object, if the panel is open.
void RefreshOwnedList(int32_t objectNumber);

}  // namespace care
