#include "panels/framework/placement.h"

#include <algorithm>

#include "state/settings_store.h"

namespace care {

namespace {

AreaSize OuterSize(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

AreaSize WorkAreaSize()
{
    RECT area{};
    if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0) != 0) {
        return {area.right - area.left, area.bottom - area.top};
    }
    return {::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN)};
}

void SizePanelToClient(HWND window, int width, int height, const ControlPlace* controls, int controlCount)
{
    RECT rect{0, 0, width, height};
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongA(window, GWL_EXSTYLE));
    ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    ::MoveWindow(window, 0, 0, rect.right - rect.left, rect.bottom - rect.top, FALSE);
    for (int i = 0; i < controlCount; ++i) {
        const ControlPlace& place = controls[i];
        ::MoveWindow(::GetDlgItem(window, place.id), place.x, place.y, place.width, place.height, FALSE);
    }
}

void DefaultPanelPosition(DefaultPosition rule, AreaSize workArea, int32_t width, int32_t height, int32_t* x,
                          int32_t* y)
{
    const int32_t left = 10;
    const int32_t right = workArea.width - width - 10;
    const int32_t centreX = (workArea.width - width) / 2;
    const int32_t top = 10;
    const int32_t bottom = workArea.height - height - 10;
    const int32_t centreY = (workArea.height - height) / 2;
    switch (rule) {
    case DefaultPosition::kBottomLeft:
        *x = left;
        *y = bottom;
        break;
    case DefaultPosition::kTopRight:
        *x = right;
        *y = top;
        break;
    case DefaultPosition::kTopLeft:
        *x = left;
        *y = top;
        break;
    case DefaultPosition::kBottomCentre:
        *x = centreX;
        *y = bottom;
        break;
    case DefaultPosition::kTopCentre:
        *x = centreX;
        *y = top;
        break;
    case DefaultPosition::kCentre:
        *x = centreX;
        *y = centreY;
        break;
    }
}

void PanelPlacement(HWND window, const char* positionName, bool useDefaults, DefaultPosition rule, int32_t* x,
                    int32_t* y)
{
    if (useDefaults) {
        const AreaSize outer = OuterSize(window);
        DefaultPanelPosition(rule, WorkAreaSize(), outer.width, outer.height, x, y);
        ReadPanelPosition(positionName, x, y);
    }
    const AreaSize outer = OuterSize(window);
    const AreaSize area = WorkAreaSize();
    *x = std::min(std::max(*x, 0), area.width - outer.width);
    *y = std::min(std::max(*y, 0), area.height - outer.height);
    ::MoveWindow(window, *x, *y, outer.width, outer.height, FALSE);
}

}  // namespace care
