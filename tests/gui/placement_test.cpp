// Where panels open: default positions, clamping, remembered positions.
#include <gtest/gtest.h>

#include "panel_harness.h"
#include "panels/framework/panel_unit.h"
#include "panels/framework/placement.h"

namespace care::test {
namespace {

// Checks where a panel's window ends up: its default position, the clamp into the work area, and
// the position kept from one opening to the next. The rule test passes a made-up area to the
// position function, and the clamping test moves a bare popup. The others open the Statistics
// panel through the harness, move or hide its window as a user or the system would, and read the
// window back. The remembered position travels through the DialogPositions values, which must be
// there once the panel is closed.
class Placement : public PanelHarness {};

TEST(PlacementRules, DefaultPositionOfEachPanel)
{
    const AreaSize area{1000, 700};
    const int32_t w = 300;
    // Odd on purpose, so that centring has to round: (700 - 201) / 2 is 249.
    const int32_t h = 201;
    struct {
        PanelId panel;
        int32_t x;
        int32_t y;
    } const cases[] = {
        {kStatsPanel, 10, 700 - 201 - 10},       {kShopPanel, 1000 - 300 - 10, 10},
        {kOwnedItemsPanel, 10, 10},                     {kInfoPanel, 350, 700 - 201 - 10},
        {kPhotoPanel, 350, 10},                  {kCreditsPanel, 10, 10},
        {kLuminaryPanel, 350, (700 - 201) / 2},
    };
    for (const auto& c : cases) {
        // No case expects -1, so an output that is left unwritten fails.
        int32_t x = -1;
        int32_t y = -1;
        DefaultPanelPosition(kPanels[c.panel].defaultPosition, area, w, h, &x, &y);
        EXPECT_EQ(x, c.x) << kPanelCaptions[c.panel];
        EXPECT_EQ(y, c.y) << kPanelCaptions[c.panel];
    }
    int32_t x = 0;
    int32_t y = 0;
    // 1000 - 301 leaves 699, which halves to 349; 700 - 202 leaves 498, which halves to 249
    // exactly.
    DefaultPanelPosition(DefaultPosition::kCentre, area, 301, 202, &x, &y);
    EXPECT_EQ(x, 349);  // halving truncates
    EXPECT_EQ(y, 249);
}

// The order of the two bounds matters only for a window larger than the area. At 100 too wide, 30
// passes the lower bound of 0, then the upper bound, area minus width, pulls it to -100.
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
        // The wished position goes in and the clamped one comes back through the same variables.
        // The window itself is moved too, so both are checked.
        int32_t x = c.x;
        int32_t y = c.y;
        PanelPlacement(window, "Test", false, DefaultPosition::kTopLeft, &x, &y);
        EXPECT_EQ(x, c.expectedX) << c.name;
        EXPECT_EQ(y, c.expectedY) << c.name;
        EXPECT_EQ(OuterRect(window).left, c.expectedX) << c.name;
        EXPECT_EQ(OuterRect(window).top, c.expectedY) << c.name;
    }
    ::DestroyWindow(window);
}

TEST_F(Placement, StatisticsOpensBottomLeftThenWhereItWasClosed)
{
    const AreaSize area = WorkAreaSize();
    HWND panel = Open(kStatsPanel);
    ASSERT_NE(panel, nullptr);
    RECT rect = OuterRect(panel);
    EXPECT_EQ(rect.left, 10);
    EXPECT_EQ(rect.bottom, area.height - 10);
    RECT client{};
    ::GetClientRect(panel, &client);
    // The background picture is 320 by 240, so the client area has to match it, not the outer
    // rectangle.
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);

    ::MoveWindow(panel, 123, 77, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    Pump();
    Close(kStatsPanel);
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
    // Sending the message does not change the screen, so the limits are those of the real work
    // area, not the 800 by 600 in the message.
    const AreaSize area = WorkAreaSize();
    EXPECT_EQ(OuterRect(panel).left, 0);
    EXPECT_EQ(OuterRect(panel).bottom, area.height);
}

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
    // Opening a hidden panel finds the existing window and leaves it hidden; the ShowPanel call
    // with 2 brings it back.
    EXPECT_EQ(Open(kStatsPanel), first);
    EXPECT_FALSE(::IsWindowVisible(first));
    ShowPanel(kStatsPanel, 2);
    EXPECT_TRUE(::IsWindowVisible(first));
}

TEST_F(Placement, APanelOpenedAfterHideAllIsShown)
{
    // No panel is open yet, so hiding them must leave nothing behind that a later opening would
    // obey.
    for (PanelId panel : kShowHideOrder) {
        ShowPanel(panel, 0);
    }
    HWND panel = Open(kStatsPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(::IsWindowVisible(panel));
}

}  // namespace
}  // namespace care::test
