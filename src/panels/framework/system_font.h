// The ascent of the stock system font: the item height of owner-drawn lists.
#pragma once

#include <windows.h>

#include <cstdint>

namespace care {

// Measured once, on the server window, before the message loop starts.
void MeasureSystemFontAscent(HWND window);
int32_t SystemFontAscent();

}  // namespace care
