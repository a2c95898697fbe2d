/*
 * Reckons where a panel's window goes and moves the window or its controls there. A default
 * position gives one anchor per axis, a stored position is read over that, and the result is
 * clamped to the work area. PanelPosition does only this arithmetic, while PanelPlacement also
 * moves the window at its present size. Nothing is kept here between calls: the caller owns x and
 * y.
 */
#include "panels/framework/placement.h"

#include <algorithm>
#include <iterator>

#include "settings/settings_store.h"

namespace care {

namespace {

// Where a default position puts a panel on one axis: 10 pixels from the
// near or the far edge, or centred (halving truncates toward zero).
enum class Anchor { kNear, kFar, kCentre };

struct PositionRule {
    Anchor x;
    Anchor y;
};

// Indexed by DefaultPosition.
constexpr PositionRule kPositionRules[] = {
    {Anchor::kNear, Anchor::kFar},       // bottom left
    {Anchor::kFar, Anchor::kNear},       // top right
    {Anchor::kNear, Anchor::kNear},      // top left
    {Anchor::kCentre, Anchor::kFar},     // bottom centre
    {Anchor::kCentre, Anchor::kNear},    // top centre
    {Anchor::kCentre, Anchor::kCentre},  // centre
};

// Ties the table's length to the enum, with kCentre as its last value; the order of the rows is
// not checked.
static_assert(std::size(kPositionRules) == static_cast<size_t>(DefaultPosition::kCentre) + 1);

// For an area of 1000 and a size of 300, near gives 10, far 690 and centred 350. A size above the
// area can give a negative result, as nothing is clamped here.
int32_t Coordinate(Anchor anchor, int32_t area, int32_t size)
{
    constexpr int32_t kMargin = 10;
    switch (anchor) {
    case Anchor::kNear:
        return kMargin;
    case Anchor::kFar:
        return area - size - kMargin;
    case Anchor::kCentre:
        break;
    }
    return (area - size) / 2;
}

}  // namespace

AreaSize OuterSize(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

AreaSize WorkAreaSize()
{
    RECT area{};
    if (::SystemParametersInfoA(SPI_GETWORKAREA, 0, &area, 0) != 0) {
        return {area.right - area.left, area.bottom - area.top};
    }
    return {::GetSystemMetrics(SM_CXFULLSCREEN), ::GetSystemMetrics(SM_CYFULLSCREEN)};
}

AreaSize OuterSizeForClient(HWND window, int width, int height)
{
    // The rectangle grows outwards from the client area, so left and top may turn negative and the
    // size must be taken as a difference.
    RECT rect{0, 0, width, height};
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(window, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(::GetWindowLongA(window, GWL_EXSTYLE));
    ::AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void PlaceControls(HWND window, const ControlPlace* controls, int controlCount)
{
    for (int i = 0; i < controlCount; ++i) {
        const ControlPlace& place = controls[i];
        ::MoveWindow(::GetDlgItem(window, place.id), place.x, place.y, place.width, place.height, FALSE);
    }
}

void DefaultPanelPosition(DefaultPosition rule, AreaSize workArea, int32_t width, int32_t height, int32_t* x,
                          int32_t* y)
{
    const PositionRule& row = kPositionRules[static_cast<int>(rule)];
    *x = Coordinate(row.x, workArea.width, width);
    *y = Coordinate(row.y, workArea.height, height);
}

// Without useDefaults, x and y must already hold a position, which is only clamped. The upper
// bound is applied last: a panel 700 wide in an area of 600 ends at -100, its right edge in view.
// std::clamp would not allow such reversed bounds.
void PanelPosition(const char* positionName, bool useDefaults, DefaultPosition rule, AreaSize outer, int32_t* x,
                   int32_t* y)
{
    const AreaSize area = WorkAreaSize();
    if (useDefaults) {
        DefaultPanelPosition(rule, area, outer.width, outer.height, x, y);
        ReadPanelPosition(positionName, x, y);
    }
    *x = std::min(std::max(*x, 0), area.width - outer.width);
    *y = std::min(std::max(*y, 0), area.height - outer.height);
}

void PanelPlacement(HWND window, const char* positionName, bool useDefaults, DefaultPosition rule, int32_t* x,
                    int32_t* y)
{
    const AreaSize outer = OuterSize(window);
    PanelPosition(positionName, useDefaults, rule, outer, x, y);
    ::MoveWindow(window, *x, *y, outer.width, outer.height, FALSE);
}

}  // namespace care
