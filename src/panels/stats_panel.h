// The Statistics panel's operations that the rest of the server calls.
#pragma once

namespace care {

// Both do nothing while the panel is closed.
void RepaintStats();
void RefreshStatsMoney();

}  // namespace care
