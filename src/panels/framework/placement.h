// Where a panel goes: its size from its client size, its default position,
// the stored position, and clamping into the work area.
#pragma once

#include <windows.h>

#include <cstdint>

#include "panels/framework/panel_table.h"

namespace care {

struct AreaSize {
    int32_t width;
    int32_t height;
};

// The work area's size only: positions treat its corner as the origin.
AreaSize WorkAreaSize();

// A control's pixel rectangle in client coordinates.
struct ControlPlace {
    int id;
    int x;
    int y;
    int width;
    int height;
};

// Resizes the window so its client area is width x height, then moves each
// listed control to its place; nothing repaints.
void SizePanelToClient(HWND window, int width, int height, const ControlPlace* controls, int controlCount);

// The default-position rule applied to a window of the given outer size.
void DefaultPanelPosition(DefaultPosition rule, AreaSize workArea, int32_t width, int32_t height, int32_t* x,
                          int32_t* y);

// With useDefaults: the default rule, then the stored position over it. Then
// always: clamp into the work area (upper bound last, so a window larger than
// the area gets a negative coordinate) and move there, size unchanged.
void PanelPlacement(HWND window, const char* positionName, bool useDefaults, DefaultPosition rule, int32_t* x,
                    int32_t* y);

}  // namespace care
