// The Statistics panel: mood face, five bars, money and age.
#pragma once

#include <cstdint>

namespace care {

// Both do nothing while the panel is closed.
void RepaintStats();
void RefreshStatsMoney();

// The mood face for the lowest of the first five statistics (0 .. 8), and a
// bar's height in rows for one statistic (0 .. 106, also for values stored
// outside 0 .. 1000).
int MoodFaceIndex(const int32_t stats[5]);
int BarHeight(int32_t statistic);

}  // namespace care
