#include "panels/owned_items_panel.h"

namespace care {

// The panel has no window yet: there is no list to refill.
void RefreshOwnedList(int32_t) {}

}  // namespace care
