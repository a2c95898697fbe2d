// Where the Info Book, Photo Album, Credits and partner panels open, where a
// stored position puts them, and that opening and closing them leaves no
// picture or palette behind.
#include <gtest/gtest.h>

#include <string>

#include "base/handles.h"
#include "panel_harness.h"
#include "panels/framework/panel_unit.h"
#include "panels/framework/placement.h"
#include "photo_files.h"
#include "resources/resource_ids.h"

namespace care::test {
namespace {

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
        SCOPED_TRACE(kPanels[c.panel].caption);
        HWND panel = Open(c.panel);
        ASSERT_NE(panel, nullptr);
        const RECT rect = OuterRect(panel);
        const int32_t w = rect.right - rect.left;
        const int32_t h = rect.bottom - rect.top;
        const POINT expected[] = {
            {(area.width - w) / 2, area.height - h - 10},        // Info Book: bottom centre
            {(area.width - w) / 2, 10},                          // Photo Album: top centre
            {10, 10},                                            // Credits
            {(area.width - w) / 2, (area.height - h) / 2},       // partner: centre
        };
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
    struct {
        PanelId panel;
        bool usedAsStored;
    } const cases[] = {
        {kCreditsPanel, true},
        {kLuminaryPanel, true},
        {kShopPanel, true},
        {kInfoPanel, false},  // clamped already at opening
        {kUsePanel, false},
        {kPhotoPanel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kPanels[c.panel].caption);
        const std::string name = kPanels[c.panel].positionName;
        SetDword("DialogPositions", ("x" + name).c_str(), 2000);
        SetDword("DialogPositions", ("y" + name).c_str(), static_cast<uint32_t>(-30));
        HWND panel = Open(c.panel);
        ASSERT_NE(panel, nullptr);
        RECT rect = OuterRect(panel);
        const int32_t w = rect.right - rect.left;
        EXPECT_EQ(rect.left, c.usedAsStored ? 2000 : area.width - w);
        EXPECT_EQ(rect.top, c.usedAsStored ? -30 : 0);

        ::SendMessageA(panel, WM_DISPLAYCHANGE, 24, MAKELPARAM(area.width, area.height));
        rect = OuterRect(panel);
        EXPECT_EQ(rect.left, area.width - w);
        EXPECT_EQ(rect.top, 0);
        Close(c.panel);
        EXPECT_EQ(static_cast<int32_t>(Dword("DialogPositions", ("x" + name).c_str())), area.width - w);
    }
}

TEST_F(PanelOpenings, OpeningAndClosingLeavesNoPictureOrPaletteBehind)
{
    ScratchFolder photos;
    photos.Write("0.bmp", PhotoPattern{80, 60}.File());
    photos.Write("2.bmp", PhotoPattern{40, 90}.File());
    SetText("", "PhotoAlbumDirectory", photos.Path());
    SetDword("", "MaxPhoto", 2);
    const int before = LiveGdiObjects();
    for (PanelId panel : {kInfoPanel, kPhotoPanel, kCreditsPanel, kLuminaryPanel}) {
        SCOPED_TRACE(kPanels[panel].caption);
        HPALETTE palette = nullptr;
        for (int i = 0; i < 10; ++i) {
            HWND window = Open(panel);
            ASSERT_NE(window, nullptr);
            EXPECT_GT(LiveGdiObjects(), before);
            if (panel == kPhotoPanel) {
                // Photos and palettes are replaced on every turn.
                ::SendMessageA(::GetDlgItem(window, IDC_PHOTO_NEXT), BM_CLICK, 0, 0);
                ::SendMessageA(::GetDlgItem(window, IDC_PHOTO_NEXT), BM_CLICK, 0, 0);
                EXPECT_EQ(LiveGdiObjects(), before + 2);  // the photo and its palette
            }
            palette = OpenPanelUnit(panel)->Palette();
            Close(panel);
            EXPECT_EQ(LiveGdiObjects(), before);
        }
        EXPECT_EQ(::GetObjectType(palette), 0u);
    }
}

}  // namespace
}  // namespace care::test
