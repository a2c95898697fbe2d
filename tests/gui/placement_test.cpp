// Where panels open: default positions, clamping, remembered positions.
#include <gtest/gtest.h>

#include <iterator>

#include "panel_harness.h"
#include "panels/framework/panel_unit.h"
#include "panels/framework/placement.h"

namespace care::test {
namespace {

// Checks where panels end up, by comparing their outer rectangles with coordinates worked out from
// the current work area. Some tests call the placement functions directly, with fixed numbers or a
// bare window; the others open, move, hide and close real panels through the harness. The fixture
// adds nothing of its own. Positions pass from one opening to the next through the settings, which
// are written when a panel closes.
class Placement : public PanelHarness {};

// Where a default position puts a panel along one axis of the work area: 10
// pixels from its near or far edge, or in its middle.
enum class Along { kNear, kMiddle, kFar };

// Works out the expected coordinate apart from the code under test, for one axis at a time. In an
// area of 1000, a panel of 300 gives 10, 350 or 690.
int32_t DefaultCoordinate(Along along, int32_t area, int32_t size)
{
    switch (along) {
    case Along::kNear:
        return 10;
    case Along::kMiddle:
        return (area - size) / 2;
    case Along::kFar:
        return area - size - 10;
    }
    return -1;
}

TEST_F(Placement, EachPanelOpensAtItsDefaultPositionAtItsClientSize)
{
    const AreaSize area = WorkAreaSize();
    struct {
        PanelId panel;
        Along x;
        Along y;
        SIZE client;  // 0 x 0: fitted to its photo
    } const cases[] = {
        {kStatsPanel, Along::kNear, Along::kFar, {320, 240}},
        {kShopPanel, Along::kFar, Along::kNear, {306, 261}},
        {kOwnedItemsPanel, Along::kNear, Along::kNear, {306, 261}},
        {kInfoPanel, Along::kMiddle, Along::kFar, {576, 432}},
        {kPhotoPanel, Along::kMiddle, Along::kNear, {0, 0}},
        {kCreditsPanel, Along::kNear, Along::kNear, {154, 460}},
        {kLuminaryPanel, Along::kMiddle, Along::kMiddle, {180, 135}},
    };
    // Adding a panel without a row here stops the build. Only the number of rows is compared, not
    // which panels they name.
    static_assert(std::size(cases) == kPanelCount, "every panel");
    for (const auto& c : cases) {
        SCOPED_TRACE(kPanelCaptions[c.panel]);
        HWND panel = Open(c.panel);
        ASSERT_NE(panel, nullptr);
        const RECT rect = OuterRect(panel);
        // The size comes from the open window, so this checks the position alone, whatever borders
        // the system adds. The client size is checked separately below.
        EXPECT_EQ(rect.left, DefaultCoordinate(c.x, area.width, rect.right - rect.left));
        EXPECT_EQ(rect.top, DefaultCoordinate(c.y, area.height, rect.bottom - rect.top));
        if (c.client.cx != 0) {
            RECT client{};
            ::GetClientRect(panel, &client);
            EXPECT_EQ(client.right, c.client.cx);
            EXPECT_EQ(client.bottom, c.client.cy);
        }
        Close(c.panel);
    }
}

// 1000 - 301 leaves 699, whose half is cut to 349; 700 - 202 leaves 498, halved exactly to 249.
TEST(PlacementRules, CentringTruncatesTheHalf)
{
    int32_t x = 0;
    int32_t y = 0;
    DefaultPanelPosition(DefaultPosition::kCentre, {1000, 700}, 301, 202, &x, &y);
    EXPECT_EQ(x, 349);
    EXPECT_EQ(y, 249);
}

// The order of the bounds matters only for a window larger than the area. Starting at 30 and 100
// pixels too wide, the lower bound leaves 30 and the upper one then gives -100; the reverse order
// would end at 0.
TEST_F(Placement, ClampsIntoTheWorkAreaUpperBoundLast)
{
    const AreaSize area = WorkAreaSize();
    HWND window = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    struct {
        const char* name;
        int width;
        int height;
        int32_t x;
        int32_t y;
        int32_t expectedX;
        int32_t expectedY;
    } const cases[] = {
        {"partly off the left and top", 300, 200, -40, -5, 0, 0},
        {"beyond the right and bottom", 300, 200, 5000, 5000, area.width - 300, area.height - 200},
        {"inside", 300, 200, 17, 23, 17, 23},
        {"larger than the work area", area.width + 100, area.height + 60, 30, 30, -100, -60},
    };
    for (const auto& c : cases) {
        ::MoveWindow(window, 0, 0, c.width, c.height, FALSE);
        int32_t x = c.x;
        int32_t y = c.y;
        // x and y carry the wanted position in and the clamped one out. The window is moved as
        // well, so both are checked.
        PanelPlacement(window, "Test", false, DefaultPosition::kTopLeft, &x, &y);
        EXPECT_EQ(x, c.expectedX) << c.name;
        EXPECT_EQ(y, c.expectedY) << c.name;
        EXPECT_EQ(OuterRect(window).left, c.expectedX) << c.name;
        EXPECT_EQ(OuterRect(window).top, c.expectedY) << c.name;
    }
    ::DestroyWindow(window);
}

TEST_F(Placement, StatisticsOpensWhereItWasClosed)
{
    HWND panel = Open(kStatsPanel);
    ASSERT_NE(panel, nullptr);
    const RECT rect = OuterRect(panel);
    ::MoveWindow(panel, 123, 77, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    Pump();
    Close(kStatsPanel);
    // Closing stores the outer window's corner, under names made of the axis and "Stats".
    EXPECT_EQ(Dword("DialogPositions", "xStats"), 123u);
    EXPECT_EQ(Dword("DialogPositions", "yStats"), 77u);
    panel = Open(kStatsPanel);
    EXPECT_EQ(OuterRect(panel).left, 123);
    EXPECT_EQ(OuterRect(panel).top, 77);
}

TEST_F(Placement, DisplayChangeMovesAnOpenPanelBackInside)
{
    HWND panel = Open(kStatsPanel);
    ASSERT_NE(panel, nullptr);
    const RECT rect = OuterRect(panel);
    ::MoveWindow(panel, -50, 5000, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    Pump();
    ::SendMessageA(panel, WM_DISPLAYCHANGE, 8, MAKELPARAM(800, 600));
    // The expected edge follows the work area itself, not the 800 x 600 sent with the message.
    const AreaSize area = WorkAreaSize();
    EXPECT_EQ(OuterRect(panel).left, 0);
    EXPECT_EQ(OuterRect(panel).bottom, area.height);
}

// Opening an open panel returns the same window and changes neither its position nor its
// visibility. Only ShowPanel brings a hidden one back.
TEST_F(Placement, OpeningTwiceMakesNoSecondWindowAndHiddenPanelsStayHidden)
{
    HWND first = Open(kStatsPanel);
    ASSERT_NE(first, nullptr);
    ::MoveWindow(first, 40, 40, OuterRect(first).right - OuterRect(first).left,
                 OuterRect(first).bottom - OuterRect(first).top, TRUE);
    Pump();
    EXPECT_EQ(Open(kStatsPanel), first);
    EXPECT_EQ(OuterRect(first).left, 40);  // not placed again
    ShowPanel(kStatsPanel, 0);
    EXPECT_EQ(Open(kStatsPanel), first);
    EXPECT_FALSE(::IsWindowVisible(first));
    ShowPanel(kStatsPanel, 2);
    EXPECT_TRUE(::IsWindowVisible(first));
}

TEST_F(Placement, APanelOpenedAfterHideAllIsShown)
{
    // No panel is open yet, so this tests that hiding leaves nothing behind to make a later
    // opening start hidden.
    for (PanelId panel : kShowHideOrder) {
        ShowPanel(panel, 0);
    }
    HWND panel = Open(kStatsPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(::IsWindowVisible(panel));
}

}  // namespace
}  // namespace care::test
