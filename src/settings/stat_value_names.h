// The value names of the eight statistics under the Stats key, in statistic
// order. Apart from the settings store so that code built without the
// Windows API (the catalogue source reader, in its native fuzz build too)
// takes the same names.
#pragma once

namespace care {

inline constexpr const char* kStatValueNames[8] = {"Health", "Happiness", "Sexiness", "Ambient Happiness",
                                                   "Hunger", "6",         "7",        "8"};

}  // namespace care
