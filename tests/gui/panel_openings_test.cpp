// Where the Info Book, Photo Album, Credits and partner panels open, where a
// stored position puts them, and that opening and closing them leaves no
// picture or palette behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/handles.h"
#include "panel_harness.h"
#include "panels/framework/panel_unit.h"
#include "panels/framework/placement.h"
#include "photo_files.h"
#include "resources/resource_ids.h"
#include "settings/settings_store.h"

namespace care::test {
namespace {

// Opens panels through the harness and checks their outer rectangles and the process's count of
// live GDI objects. Expected positions are worked out from the work area and the size the open
// panel really has, so no window border sizes are written in. Stored positions go in through the
// DialogPositions settings before an opening and are read back after the close. Each panel is
// closed before the next one opens, so what one leaves behind cannot be put down to another.
class PanelOpenings : public PanelHarness {};

SIZE ClientSize(HWND window)
{
    RECT rect{};
    ::GetClientRect(window, &rect);
    return {rect.right, rect.bottom};
}

TEST_F(PanelOpenings, DefaultPositionsAndClientSizes)
{
    const AreaSize area = WorkAreaSize();
    struct {
        PanelId panel;
        SIZE client;  // 0 x 0: fitted to its photo
    } const cases[] = {
        {kInfoPanel, {576, 432}},
        {kPhotoPanel, {0, 0}},
        {kCreditsPanel, {154, 460}},
        {kLuminaryPanel, {180, 135}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kPanelCaptions[c.panel]);
        HWND panel = Open(c.panel);
        ASSERT_NE(panel, nullptr);
        const RECT rect = OuterRect(panel);
        const int32_t w = rect.right - rect.left;
        const int32_t h = rect.bottom - rect.top;
        // These need the measured outer size, so they are built after the opening. In an 800 x 570
        // work area, an outer size of 580 x 460 puts the Info Book at ((800 - 580) / 2, 570 - 460
        // - 10), which is (110, 100).
        const POINT expected[] = {
            {(area.width - w) / 2, area.height - h - 10},        // Info Book: bottom centre
            {(area.width - w) / 2, 10},                          // Photo Album: top centre
            {10, 10},                                            // Credits
            {(area.width - w) / 2, (area.height - h) / 2},       // partner: centre
        };
        // The rows stand in the order of the panel ids, starting at kInfoPanel; renumbering the
        // ids would compare a panel with another panel's row.
        const POINT at = expected[c.panel - kInfoPanel];
        EXPECT_EQ(rect.left, at.x);
        EXPECT_EQ(rect.top, at.y);
        if (c.client.cx != 0) {
            EXPECT_EQ(ClientSize(panel).cx, c.client.cx);
            EXPECT_EQ(ClientSize(panel).cy, c.client.cy);
        }
        Close(c.panel);
    }
}

TEST_F(PanelOpenings, PanelsThatMoveAgainUseAStoredPositionOutsideTheWorkAreaUntilTheDisplayChanges)
{
    const AreaSize area = WorkAreaSize();
    const PanelId panels[] = {kCreditsPanel, kLuminaryPanel, kShopPanel, kInfoPanel, kOwnedItemsPanel, kPhotoPanel};
    // Only the Shop, Credits and partner panel move again unclamped, and only
    // to a place where some screen still shows part of them.
    struct {
        const char* name;
        int32_t x;
        int32_t y;
        bool partlyOnScreen;
    } const positions[] = {
        {"partly beyond the right and top edges", area.width - 40, -30, true},
        {"partly beyond the left and bottom edges", -100, area.height - 20, true},
        {"wholly right of every screen", 2000, -30, false},
        {"at the far ends of the coordinate range", 32767, -32768, false},
        {"at the far ends of the 32-bit range", INT32_MAX, INT32_MIN, false},
    };
    for (const auto& p : positions) {
        for (PanelId id : panels) {
            SCOPED_TRACE(std::string(kPanelCaptions[id]) + ", " + p.name);
            const bool movesAgain = id == kCreditsPanel || id == kLuminaryPanel || id == kShopPanel;
            const bool usedAsStored = movesAgain && p.partlyOnScreen;
            const std::string name = kPanelPositionNames[id];
            // The setting is a DWORD, so a negative coordinate is stored as its bit pattern: -30
            // goes in as 4294967266 and the signed cast below turns it back into -30.
            SetDword("DialogPositions", ("x" + name).c_str(), static_cast<uint32_t>(p.x));
            SetDword("DialogPositions", ("y" + name).c_str(), static_cast<uint32_t>(p.y));
            HWND panel = Open(id);
            ASSERT_NE(panel, nullptr);
            RECT rect = OuterRect(panel);
            const int32_t w = rect.right - rect.left;
            const int32_t h = rect.bottom - rect.top;
            // The lower bound is applied first, so the right edge wins when the two conflict. With
            // an area 800 wide and a panel 200 wide, 760 becomes 600 and -100 becomes 0.
            const int32_t clampedX = std::min(std::max(p.x, 0), area.width - w);
            const int32_t clampedY = std::min(std::max(p.y, 0), area.height - h);
            EXPECT_EQ(rect.left, usedAsStored ? p.x : clampedX);
            EXPECT_EQ(rect.top, usedAsStored ? p.y : clampedY);

            ::SendMessageA(panel, WM_DISPLAYCHANGE, 24, MAKELPARAM(area.width, area.height));
            // Measured again because a display change clamps the three panels that had kept their
            // stored place, and must leave the others where they were.
            rect = OuterRect(panel);
            EXPECT_EQ(rect.left, clampedX);
            EXPECT_EQ(rect.top, clampedY);
            Close(id);
            // The close saves where the panel ended up, so the coordinate stored before the
            // opening does not survive it.
            EXPECT_EQ(static_cast<int32_t>(Dword("DialogPositions", ("x" + name).c_str())), clampedX);
        }
    }
}

TEST_F(PanelOpenings, OpeningAndClosingLeavesNoPictureOrPaletteBehind)
{
    // Photo 1 is left out on purpose: the two Next clicks below go from a photo to an empty frame
    // and on to photo 2, so both kinds of change are counted.
    ScratchFolder photos;
    photos.Write("0.bmp", PhotoPattern{80, 60}.File());
    photos.Write("2.bmp", PhotoPattern{40, 90}.File());
    SetText("", "PhotoAlbumDirectory", photos.Path());
    SetDword("", "MaxPhoto", 2);
    const int before = LiveGdiObjects();
    for (PanelId panel : {kInfoPanel, kPhotoPanel, kCreditsPanel, kLuminaryPanel}) {
        SCOPED_TRACE(kPanelCaptions[panel]);
        HPALETTE palette = nullptr;
        for (int i = 0; i < 10; ++i) {
            HWND window = Open(panel);
            ASSERT_NE(window, nullptr);
            // Shows that the count notices what an open panel holds; without this, the equality
            // after the close could pass while measuring nothing.
            EXPECT_GT(LiveGdiObjects(), before);
            if (panel == kPhotoPanel) {
                // Photos and palettes are replaced on every turn.
                ::SendMessageA(::GetDlgItem(window, IDC_PHOTO_NEXT), BM_CLICK, 0, 0);
                ::SendMessageA(::GetDlgItem(window, IDC_PHOTO_NEXT), BM_CLICK, 0, 0);
                EXPECT_EQ(LiveGdiObjects(), before + 2);  // the photo and its palette
            }
            // The handle has to be fetched while the panel is open, since it comes from the open
            // unit. It is only kept as a value to ask about later.
            palette = OpenPanelUnit(panel)->Palette();
            Close(panel);
            EXPECT_EQ(LiveGdiObjects(), before);
        }
        // GetObjectType gives 0 for a handle that no longer names an object, so this asks about
        // the last round's palette itself, not just the total.
        EXPECT_EQ(::GetObjectType(palette), 0u);
    }
}

}  // namespace
}  // namespace care::test
