// Panels closed from inside their own notification to the pet program: the
// pet program may close a panel, or the server with every panel, while it is
// told, and the panel that told it must touch nothing of itself afterwards.
// A unit touched after its deletion shows here as a unit or a picture that
// outlives every panel (a picture loaded into a deleted unit is never freed).
#include <gtest/gtest.h>

#include <string>

#include "base/handles.h"
#include "panel_harness.h"
#include "panels/framework/panel_unit.h"
#include "resources/resource_ids.h"
#include "state/pet_state.h"

namespace care::test {
namespace {

FixtureObject Object(const std::string& name, uint32_t price)
{
    FixtureObject object;
    object.typeName = "thing";
    object.displayName = name;
    object.description = "About " + name;
    object.price = price;
    return object;
}

class PanelReentrancy : public PanelHarness {
protected:
    void SetUp() override
    {
        PanelHarness::SetUp();
        LoadCatalogue({Object("Kite", 60), Object("Ball", 30)});
        StoreOwnedCounts({{0, 1}, {1, 2}});
        SetMoney(100);
        unitsBefore_ = LivePanelUnits();
        picturesBefore_ = LiveGdiObjects();
    }

    // The next notification closes every panel, as the server's close does.
    void CloseAllWhenTold()
    {
        onHeard_ = [this](int32_t) {
            if (acted_++ == 0) {
                for (PanelId panel : kClosingOrder) {
                    ClosePanel(panel);
                }
            }
        };
    }

    void ExpectNothingLeft()
    {
        Pump();
        EXPECT_EQ(LivePanelUnits(), unitsBefore_);
        EXPECT_EQ(LiveGdiObjects(), picturesBefore_);
        for (int panel = 0; panel < kPanelCount; ++panel) {
            EXPECT_FALSE(IsPanelOpen(static_cast<PanelId>(panel))) << panel;
        }
    }

    int acted_ = 0;  // notifications heard since the test armed its action
    int unitsBefore_ = 0;
    int picturesBefore_ = 0;
};

TEST_F(PanelReentrancy, OwnedItemsClosedWhileItsOpeningIsToldMakesNoBackgroundOrPalette)
{
    CloseAllWhenTold();
    OpenPanel(kOwnedItemsPanel);
    EXPECT_EQ(heard_, std::vector<int32_t>({1}));  // "Ball" sorts first
    ExpectNothingLeft();
}

// Closed and opened again inside the first opening's notification: the
// second opening is the one left open, whole, and the first one's end
// neither deletes nor touches it.
TEST_F(PanelReentrancy, OwnedItemsReopenedWhileItsOpeningIsToldKeepsTheNewOpening)
{
    onHeard_ = [this](int32_t) {
        if (acted_++ == 0) {
            ClosePanel(kOwnedItemsPanel);
            OpenPanel(kOwnedItemsPanel);
        }
    };
    OpenPanel(kOwnedItemsPanel);
    Pump();
    EXPECT_EQ(heard_, std::vector<int32_t>({1, 1}));
    ASSERT_TRUE(IsPanelOpen(kOwnedItemsPanel));
    EXPECT_EQ(LivePanelUnits(), unitsBefore_ + 1);
    EXPECT_NE(OpenPanelUnit(kOwnedItemsPanel)->Palette(), nullptr);
    ClosePanel(kOwnedItemsPanel);
    ExpectNothingLeft();
}

TEST_F(PanelReentrancy, ShopClosedWhileAPurchaseIsToldKeepsThePurchase)
{
    const HWND shop = Open(kShopPanel);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(Open(kOwnedItemsPanel), nullptr);
    CloseAllWhenTold();
    ::SendMessageA(shop, WM_COMMAND, MAKEWPARAM(IDC_SHOP_BUY, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(shop, IDC_SHOP_BUY)));
    EXPECT_EQ(CurrentPetState().money, 40u);
    EXPECT_EQ(CurrentPetState().ownedItems[0], 2);
    ExpectNothingLeft();
}

TEST_F(PanelReentrancy, OwnedItemsClosedWhileASelectionIsToldChangesNothingMore)
{
    const HWND owned = Open(kOwnedItemsPanel);
    ASSERT_NE(owned, nullptr);
    const HWND list = ::GetDlgItem(owned, IDC_OWNED_ITEMS_LIST);
    ::SendMessageA(list, LB_SETCURSEL, 1, 0);
    CloseAllWhenTold();
    ::SendMessageA(owned, WM_COMMAND, MAKEWPARAM(IDC_OWNED_ITEMS_LIST, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    EXPECT_EQ(heard_, std::vector<int32_t>({1, 0}));
    ExpectNothingLeft();
}

TEST_F(PanelReentrancy, OwnedItemsClosedWhileAUseIsToldKeepsTheUse)
{
    ASSERT_NE(Open(kOwnedItemsPanel), nullptr);
    CloseAllWhenTold();
    UseOwnedObject(1);
    EXPECT_EQ(CurrentPetState().ownedItems[1], 1);
    EXPECT_EQ(heard_, std::vector<int32_t>({1, -1}));
    ExpectNothingLeft();
}

}  // namespace
}  // namespace care::test
