/*
 * Turns the pet's statistics into a picture index, where the lowest one alone decides.
 */
#include "sample_pet.h"

#include <algorithm>

namespace pet {

int ExpressionIndex(const int32_t stats[kShownStats])
{
    const int64_t lowest = *std::min_element(stats, stats + kShownStats);
    return static_cast<int>(std::clamp<int64_t>(lowest * kExpressionCount / 1000, 0, kExpressionCount - 1));
}

}  // namespace pet
