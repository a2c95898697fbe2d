// The dialog procedure of each panel that has a window.
#pragma once

#include <windows.h>

namespace care {

INT_PTR CALLBACK StatsPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace care
