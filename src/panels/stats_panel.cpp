#include "panels/stats_panel.h"

namespace care {

// The panel has no window yet: there is nothing to repaint or refresh.
void RepaintStats() {}
void RefreshStatsMoney() {}

}  // namespace care
