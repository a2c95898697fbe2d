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

// The outer size of the window were its client area width x height.
AreaSize OuterSizeForClient(HWND window, int width, int height);

// Moves each listed control to its place; nothing repaints.
void PlaceControls(HWND window, const ControlPlace* controls, int controlCount);

// The window's outer size as it is.
AreaSize OuterSize(HWND window);

// The default-position rule applied to a window of the given outer size.
void DefaultPanelPosition(DefaultPosition rule, AreaSize workArea, int32_t width, int32_t height, int32_t* x,
                          int32_t* y);

// With useDefaults: the default rule, then the stored position over it. Then
// always: clamp a window of the given outer size into the work area (upper
// bound last, so a window larger than the area gets a negative coordinate).
// Moves nothing.
void PanelPosition(const char* positionName, bool useDefaults, DefaultPosition rule, AreaSize outer, int32_t* x,
                   int32_t* y);

// PanelPosition for the window as it is, and moves it there, size unchanged.
void PanelPlacement(HWND window, const char* positionName, bool useDefaults, DefaultPosition rule, int32_t* x,
                    int32_t* y);

}  // namespace care
