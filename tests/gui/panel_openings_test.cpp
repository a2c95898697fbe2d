// Where a stored position puts the panels, and that opening, repainting and
// closing each panel leaves no picture or palette behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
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

// Erases and paints the panel and every control in it before returning.
void RepaintNow(HWND window)
{
    ::RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

// Selects each of the list's items in turn, as a user would, and then the
// one selected before: the object picture is replaced at every step.
void SelectEachItem(HWND panel, int listId)
{
    const HWND list = ::GetDlgItem(panel, listId);
    const LRESULT first = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
    const LRESULT count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT index = 0; index <= count; ++index) {
        ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index < count ? index : first), 0);
        ::SendMessageA(panel, WM_COMMAND, MAKEWPARAM(listId, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
        RepaintNow(panel);
    }
}

// Counts the pictures and palettes our own handles hold (the system's GDI
// count reads 0 under Wine): an opening takes some, a repaint or a change of
// what a panel shows takes no more, and a closing gives them all back.
TEST_F(PanelOpenings, OpeningRepaintingAndClosingLeavesNoPictureOrPaletteBehind)
{
    LoadCatalogue({Object("Kite", 60), Object("Ball", 30)});
    StoreOwnedCounts({{0, 1}, {1, 2}});
    folder_.Write("Images\\0.bmp", RampBitmap(60, 60));
    ScratchFolder photos;
    photos.Write("0.bmp", PhotoPattern{80, 60}.File());
    photos.Write("2.bmp", PhotoPattern{40, 90}.File());
    SetText("", "PhotoAlbumDirectory", photos.Path());
    SetDword("", "MaxPhoto", 2);
    struct {
        PanelId panel;
        int heldWhileOpen;  // at the least, beyond those held before it opened
        bool exactly;
        void (*turn)(HWND panel);  // shows something else in its place, or null
    } const cases[] = {
        {kStatsPanel, 21, false, nullptr},  // background, 19 faces and bars, palette
        {kShopPanel, 2, false, [](HWND panel) { SelectEachItem(panel, IDC_SHOP_LIST); }},
        {kOwnedItemsPanel, 2, false, [](HWND panel) { SelectEachItem(panel, IDC_OWNED_ITEMS_LIST); }},
        {kInfoPanel, 1, false, nullptr},
        // The photo and its palette, replaced on every turn.
        {kPhotoPanel, 2, true,
         [](HWND panel) {
             ::SendMessageA(::GetDlgItem(panel, IDC_PHOTO_NEXT), BM_CLICK, 0, 0);
             ::SendMessageA(::GetDlgItem(panel, IDC_PHOTO_NEXT), BM_CLICK, 0, 0);
         }},
        {kCreditsPanel, 1, false, nullptr},
        {kLuminaryPanel, 1, false, nullptr},
    };
    static_assert(std::size(cases) == kPanelCount, "every panel");
    // A panel's openings end at its first leak, so the next panel still
    // starts from a count of its own.
    for (const auto& c : cases) {
        const int before = LiveGdiObjects();
        for (int cycle = 0; cycle < 25 && LiveGdiObjects() == before; ++cycle) {
            SCOPED_TRACE(std::string(kPanelCaptions[c.panel]) + ", opening " + std::to_string(cycle + 1));
            HWND window = Open(c.panel);
            ASSERT_NE(window, nullptr);
            const int held = LiveGdiObjects();
            if (c.exactly) {
                EXPECT_EQ(held, before + c.heldWhileOpen);
            } else {
                EXPECT_GE(held, before + c.heldWhileOpen);
            }
            const HPALETTE palette = OpenPanelUnit(c.panel)->Palette();
            EXPECT_NE(::GetObjectType(palette), 0u);
            RepaintNow(window);
            EXPECT_EQ(LiveGdiObjects(), held) << "after a repaint";
            if (c.turn != nullptr) {
                c.turn(window);
                RepaintNow(window);
                EXPECT_EQ(LiveGdiObjects(), held) << "after a turn";
            }
            Close(c.panel);
            EXPECT_EQ(LiveGdiObjects(), before) << "after closing";
            EXPECT_EQ(::GetObjectType(palette), 0u) << "after closing";
        }
    }
}

}  // namespace
}  // namespace care::test
