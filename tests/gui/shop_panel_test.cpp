// The Shop panel in this process: its list, its fields, the Buy command and
// what a purchase changes elsewhere; and the styles of both object lists.
#include <gtest/gtest.h>

#include <string>

#include "catalogue/object_database.h"
#include "panel_harness.h"
#include "panels/framework/panel_unit.h"
#include "resources/resource_ids.h"
#include "settings/installation_paths.h"
#include "settings/settings_store.h"
#include "state/pet_state.h"

namespace care::test {
namespace {

// A text over 255 characters comes back cut, and a control that cannot be found reads as "", the
// same as an empty one.
std::string FieldText(HWND panel, int id)
{
    char text[256] = {};
    ::GetDlgItemTextA(panel, id, text, sizeof(text));
    return text;
}

// The helpers look the panel and its controls up again on every call, so they keep working after a
// test closes the panel and opens it again. A window handle kept by the test itself must be
// renewed by hand.
class ShopPanel : public PanelHarness {
protected:
    HWND List() const { return ::GetDlgItem(PanelWindow(kShopPanel), IDC_SHOP_LIST); }
    bool BuyEnabled() const { return ::IsWindowEnabled(::GetDlgItem(PanelWindow(kShopPanel), IDC_SHOP_BUY)) != 0; }

    // What a click, a double-click or a key on the button reports.
    void SendBuy(WORD notification = BN_CLICKED)
    {
        // The command goes straight to the panel, so it arrives even while the button is disabled,
        // which a real click could not do. The tests use this to check that the command refuses by
        // itself and does not lean on the button's state.
        HWND panel = PanelWindow(kShopPanel);
        ::SendMessageA(panel, WM_COMMAND, MAKEWPARAM(IDC_SHOP_BUY, notification),
                       reinterpret_cast<LPARAM>(::GetDlgItem(panel, IDC_SHOP_BUY)));
    }

    // LB_SETCURSEL does not notify the parent, so LBN_SELCHANGE has to be sent by hand; without it
    // the panel would not hear of the new selection and its fields would stay on the earlier
    // object.
    void Select(int index)
    {
        ::SendMessageA(List(), LB_SETCURSEL, static_cast<WPARAM>(index), 0);
        ::SendMessageA(PanelWindow(kShopPanel), WM_COMMAND, MAKEWPARAM(IDC_SHOP_LIST, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(List()));
    }

    // Sends only the notification and leaves the selection where it is; call Select first to buy
    // another row.
    void DoubleClickList()
    {
        ::SendMessageA(PanelWindow(kShopPanel), WM_COMMAND, MAKEWPARAM(IDC_SHOP_LIST, LBN_DBLCLK),
                       reinterpret_cast<LPARAM>(List()));
        Pump();  // the Buy command it posts
    }
};

class ObjectLists : public PanelHarness {};

// No border of their own: the background's white field frames each list.
TEST_F(ObjectLists, HaveExactlyTheirOwnStyles)
{
    LoadCatalogue({Object("apple", 5)});
    struct {
        PanelId panel;
        int listId;
        DWORD styles;
    } const cases[] = {
        {kShopPanel, IDC_SHOP_LIST, WS_CHILD | WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT},
        {kOwnedItemsPanel, IDC_OWNED_ITEMS_LIST,
         WS_CHILD | WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY | LBS_SORT | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kPanelCaptions[c.panel]);
        HWND panel = Open(c.panel);
        ASSERT_NE(panel, nullptr);
        const HWND list = ::GetDlgItem(panel, c.listId);
        // A list hides its scroll bar while every item fits, which clears WS_VSCROLL.
        const DWORD style = static_cast<DWORD>(::GetWindowLongA(list, GWL_STYLE)) & ~WS_VSCROLL;
        // Equality rather than a test of single bits, so that an extra style fails as well as a
        // lacking one: LBS_SORT on the Shop list, for one, would break its catalogue order.
        EXPECT_EQ(style, c.styles);
        EXPECT_EQ(::GetWindowLongA(list, GWL_EXSTYLE) & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), 0);
    }
}

TEST_F(ShopPanel, ListsTheCatalogueInOrderAndOpensOnObjectZero)
{
    // The names are out of alphabetical order, so a sorted list would show apple first and fail.
    // The first price is the largest 32-bit value, which would read as -1 if it were formatted as
    // signed.
    LoadCatalogue({Object("Cherry", 4294967295u), Object("apple", 5), Object("Banana", 7)});
    SetMoney(4294967295u);
    HWND panel = Open(kShopPanel);
    ASSERT_NE(panel, nullptr);

    ASSERT_EQ(::SendMessageA(List(), LB_GETCOUNT, 0, 0), 3);
    const char* names[] = {"Cherry", "apple", "Banana"};
    for (int i = 0; i < 3; ++i) {
        char text[64] = {};
        ::SendMessageA(List(), LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, names[i]);
        // The item data is the object's index, which equals the row here because the list is not
        // sorted.
        EXPECT_EQ(::SendMessageA(List(), LB_GETITEMDATA, static_cast<WPARAM>(i), 0), i);
    }
    EXPECT_EQ(::SendMessageA(List(), LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(FieldText(panel, IDC_SHOP_PRICE), "4294967295");  // unsigned
    EXPECT_EQ(FieldText(panel, IDC_SHOP_MONEY), "4294967295");
    EXPECT_EQ(FieldText(panel, IDC_SHOP_DESCRIPTION), "About Cherry");
    EXPECT_TRUE(BuyEnabled());

    // Goes through LBN_SELCHANGE, so this checks that the fields follow the selection and are not
    // just filled once on opening.
    Select(2);
    EXPECT_EQ(FieldText(panel, IDC_SHOP_PRICE), "7");
    EXPECT_EQ(FieldText(panel, IDC_SHOP_DESCRIPTION), "About Banana");

    // Closing keeps nothing: the next opening starts at object 0 again.
    Close(kShopPanel);
    panel = Open(kShopPanel);
    EXPECT_EQ(::SendMessageA(List(), LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(FieldText(panel, IDC_SHOP_DESCRIPTION), "About Cherry");
}

TEST_F(ShopPanel, BuyIsEnabledExactlyWhenTheMoneyCoversThePrice)
{
    // The large values catch a signed comparison: 4294967295 would be taken as -1, so a price of
    // that size would seem covered by 100, and money of that size would seem short of a price of
    // 1. The equal pairs check that having exactly the price is enough.
    struct {
        uint32_t money;
        uint32_t price;
        bool enabled;
    } const cases[] = {
        {60, 60, true},
        {0, 0, true},
        {59, 60, false},
        {4294967295u, 4294967295u, true},
        {100, 4294967295u, false},
        {0, 1, false},
        {4294967295u, 1, true},
    };
    for (const auto& c : cases) {
        ReleaseObjectDatabase();
        LoadCatalogue({Object("Thing", c.price)});
        SetMoney(c.money);
        ASSERT_NE(Open(kShopPanel), nullptr);
        EXPECT_EQ(BuyEnabled(), c.enabled) << c.money << " for " << c.price;
        // Closed before the next pass replaces the catalogue, so each case judges the button on a
        // newly opened panel.
        Close(kShopPanel);
    }
}

TEST_F(ShopPanel, BuyingTakesThePriceOnceTheMoneyRunsShortNothingMoreHappens)
{
    LoadCatalogue({Object("Kite", 60), Object("Free", 0)});
    StoreOwnedCounts({});
    // 100 pays for one Kite at 60 and leaves 40, too little for a second.
    SetMoney(100);
    HWND panel = Open(kShopPanel);
    ASSERT_NE(panel, nullptr);

    SendBuy();
    EXPECT_EQ(CurrentPetState().money, 40u);
    EXPECT_EQ(FieldText(panel, IDC_SHOP_MONEY), "40");
    EXPECT_EQ(CurrentPetState().ownedItems[0], 1);
    EXPECT_FALSE(BuyEnabled());
    // In these tests heard_ gains the object's index once for each purchase that raises an owned
    // count; a refused purchase adds nothing.
    EXPECT_EQ(heard_, std::vector<int32_t>({0}));

    // A double-click in the list posts a Buy command, which is refused.
    DoubleClickList();
    EXPECT_EQ(CurrentPetState().money, 40u);
    EXPECT_EQ(CurrentPetState().ownedItems[0], 1);
    EXPECT_EQ(heard_.size(), 1u);

    // A double-click on the button reports a click and then a double-click:
    // both buy. A price of 0 leaves the money alone.
    Select(1);
    EXPECT_TRUE(BuyEnabled());
    SendBuy(BN_CLICKED);
    SendBuy(BN_DOUBLECLICKED);
    EXPECT_EQ(CurrentPetState().money, 40u);
    EXPECT_EQ(CurrentPetState().ownedItems[1], 2);
    EXPECT_EQ(heard_, std::vector<int32_t>({0, 1, 1}));
}

TEST_F(ShopPanel, DoubleClickInTheListBuysTheItemItSelected)
{
    // The two prices differ so that the money left tells which object was bought: 70 after Ball,
    // 40 after Kite.
    LoadCatalogue({Object("Kite", 60), Object("Ball", 30)});
    StoreOwnedCounts({});
    SetMoney(100);
    ASSERT_NE(Open(kShopPanel), nullptr);
    Select(1);  // the double-click's first click
    DoubleClickList();
    EXPECT_EQ(CurrentPetState().money, 70u);
    EXPECT_EQ(CurrentPetState().ownedItems[1], 1);
    EXPECT_EQ(CurrentPetState().ownedItems[0], 0);
}

TEST_F(ShopPanel, AnUpperCaseZObjectIsPaidForButNeverOwned)
{
    // The capital Z counts wherever it stands in the third text, here between two other letters;
    // the lower-case z leaves Toy an ordinary object that is owned once bought.
    LoadCatalogue({Object("Vet visit", 10, "aZb"), Object("Toy", 10, "z")});
    StoreOwnedCounts({});
    SetMoney(100);
    ASSERT_NE(Open(kShopPanel), nullptr);
    // Open during the purchase to show that the money there is refreshed even when no owned count
    // changes.
    ASSERT_NE(Open(kStatsPanel), nullptr);

    SendBuy();
    EXPECT_EQ(CurrentPetState().money, 90u);
    EXPECT_EQ(FieldText(PanelWindow(kStatsPanel), IDC_STATS_MONEY), "90");
    EXPECT_EQ(CurrentPetState().ownedItems[0], 0);
    EXPECT_TRUE(heard_.empty());

    Select(1);
    SendBuy();
    EXPECT_EQ(CurrentPetState().money, 80u);
    EXPECT_EQ(CurrentPetState().ownedItems[1], 1);
    EXPECT_EQ(heard_, std::vector<int32_t>({1}));
}

TEST_F(ShopPanel, APurchaseRefreshesTheOpenStatisticsAndOwnedItemsPanels)
{
    LoadCatalogue({Object("Apple", 5), Object("Ball", 5), Object("Cart", 5)});
    // Cart starts at 4, so the purchase raises an existing count to 5 instead of adding a first
    // one.
    StoreOwnedCounts({{0, 1}, {2, 4}});
    SetMoney(50);
    ASSERT_NE(Open(kStatsPanel), nullptr);
    ASSERT_NE(Open(kOwnedItemsPanel), nullptr);
    ASSERT_NE(Open(kShopPanel), nullptr);
    Select(2);
    SendBuy();

    EXPECT_EQ(FieldText(PanelWindow(kStatsPanel), IDC_STATS_MONEY), "45");
    HWND owned = ::GetDlgItem(PanelWindow(kOwnedItemsPanel), IDC_OWNED_ITEMS_LIST);
    const LRESULT selected = ::SendMessageA(owned, LB_GETCURSEL, 0, 0);
    // LB_ERR is -1 and no valid row, so going on with it would ask for the data of an item that
    // does not exist.
    ASSERT_NE(selected, LB_ERR);
    // The Owned Items list is sorted by name, so a row number does not identify an object; the
    // item data does, and it must be Cart's index, 2.
    EXPECT_EQ(::SendMessageA(owned, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0), 2);
    EXPECT_EQ(CurrentPetState().ownedItems[2], 5);
    EXPECT_EQ(FieldText(PanelWindow(kOwnedItemsPanel), IDC_OWNED_ITEMS_DESCRIPTION), "About Cart");
}

TEST_F(ShopPanel, AnEmptyCatalogueOrNoSelectionReadsNoRecordAndBuysNothing)
{
    LoadCatalogue({});
    // Ample money, so that the refusal can only come from there being no object to buy.
    SetMoney(100);
    HWND panel = Open(kShopPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(::SendMessageA(List(), LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(FieldText(panel, IDC_SHOP_PRICE), "");
    EXPECT_EQ(FieldText(panel, IDC_SHOP_DESCRIPTION), "");
    EXPECT_FALSE(BuyEnabled());
    // The command comes once sent directly and once posted, the second running inside Pump;
    // neither may touch the money.
    SendBuy();
    ::PostMessageA(panel, WM_COMMAND, MAKEWPARAM(IDC_SHOP_BUY, BN_CLICKED), 0);
    Pump();
    EXPECT_EQ(CurrentPetState().money, 100u);
    EXPECT_TRUE(heard_.empty());
    Close(kShopPanel);

    ReleaseObjectDatabase();
    LoadCatalogue({Object("Free", 0)});
    StoreOwnedCounts({});
    panel = Open(kShopPanel);
    ::SendMessageA(List(), LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    // Setting the selection to -1 clears it without a notification, so the panel has not been
    // told. The price is 0 and the owned counts are empty, which leaves the lack of a selection as
    // the only ground for refusing.
    SendBuy();
    EXPECT_EQ(CurrentPetState().ownedItems[0], 0);
    EXPECT_TRUE(heard_.empty());
}

TEST_F(ShopPanel, AtTheCountCeilingBuyIsRefusedAndTakesNoMoney)
{
    LoadCatalogue({Object("Free", 0), Object("Kite", 60), Object("Vet visit", 10, "Z")});
    // 2147483647 is the largest signed 32-bit count, so one more would overflow. The service
    // object gets the same count to show that it plays no part there.
    StoreOwnedCounts({{0, 2147483647}, {1, 2147483647}, {2, 2147483647}});
    SetMoney(200);
    HWND panel = Open(kShopPanel);
    ASSERT_NE(panel, nullptr);
    for (int index : {0, 1}) {
        Select(index);
        SendBuy();
        SendBuy();
        EXPECT_EQ(CurrentPetState().ownedItems[index], 2147483647) << index;
    }
    // 200 would pay for Kite more than once, so the refusals above came from the count and not
    // from the price.
    EXPECT_EQ(CurrentPetState().money, 200u);
    EXPECT_EQ(FieldText(panel, IDC_SHOP_MONEY), "200");
    EXPECT_TRUE(heard_.empty());

    // A service object is never owned, so no count can stop its purchase.
    Select(2);
    SendBuy();
    EXPECT_EQ(CurrentPetState().money, 190u);

    // One below the ceiling still buys, and reaches it.
    Close(kShopPanel);
    StoreOwnedCounts({{1, 2147483646}});
    SetMoney(190);
    ASSERT_NE(Open(kShopPanel), nullptr);
    Select(1);
    SendBuy();
    EXPECT_EQ(CurrentPetState().ownedItems[1], 2147483647);
    // One Kite at 60 from 190 leaves 130.
    EXPECT_EQ(CurrentPetState().money, 130u);
}

TEST_F(ShopPanel, RefusalSoundPathIsRootPlusSoundsAndNeverCut)
{
    char path[MAX_PATH];
    // On failure only the return value is looked at; the contents of path are not read.
    EXPECT_FALSE(FormatRefusalSoundPath(path, sizeof(path)));  // no Root
    SetText("", "Root", "C:\\Pet");
    RedirectSettingsRootForTests(root_.c_str());
    ASSERT_TRUE(FormatRefusalSoundPath(path, sizeof(path)));
    EXPECT_STREQ(path, "C:\\Pet\\Sounds\\187.wav");
    SetText("", "Root", "C:\\" + std::string(241, 'r'));  // 244 + 15 characters and the zero: 260 bytes
    RedirectSettingsRootForTests(root_.c_str());
    EXPECT_TRUE(FormatRefusalSoundPath(path, sizeof(path)));
    // One character more needs 245 + 15 + 1 = 261 bytes, past the 260 of the buffer, and the call
    // must report failure instead of giving a shortened path.
    SetText("", "Root", "C:\\" + std::string(242, 'r'));
    RedirectSettingsRootForTests(root_.c_str());
    EXPECT_FALSE(FormatRefusalSoundPath(path, sizeof(path)));
}

// The server hands its activation and focus on to every open panel; that
// must not pull a panel in front of the one just opened or invoked.
TEST_F(ShopPanel, TheOpenedOrInvokedPanelStaysActive)
{
    LoadCatalogue({Object("Kite", 60)});
    HWND stats = Open(kStatsPanel);
    HWND shop = Open(kShopPanel);
    ASSERT_NE(stats, nullptr);
    ASSERT_NE(shop, nullptr);
    // Opening Shop second must have taken the activation from Statistics; otherwise the check
    // after the second invocation would prove nothing.
    EXPECT_EQ(::GetActiveWindow(), shop);

    OpenPanel(kStatsPanel);  // invoked again while open
    // Posts the focus message to the panels as the server would. The messages wait until Pump, so
    // they are handled after Statistics was invoked, and a panel that answered by activating
    // itself would end up in front.
    for (PanelId panel : kPassingOnOrder) {
        PostToPanel(panel, WM_SETFOCUS, reinterpret_cast<WPARAM>(owner_), 0);
    }
    Pump();
    EXPECT_EQ(::GetActiveWindow(), stats);
    // GetActiveWindow speaks only for the calling thread's windows, while GetForegroundWindow
    // covers the whole desktop, so both are checked.
    EXPECT_EQ(::GetForegroundWindow(), stats);
}

}  // namespace
}  // namespace care::test
