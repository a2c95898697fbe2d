// Panels closed from inside their own synchronous calls into other programs:
// the pet program may close a panel, or the server with every panel, while
// it is told something, and so may whatever runs while the shell opens a
// page. The unit whose handler made the call outlives the handler and goes
// when it returns; nothing of a closed unit is used. A unit touched after its
// deletion shows here as a unit or a picture that outlives every panel (a
// picture loaded into a deleted unit is never freed), and, when this runs
// under Wine's heap checker, as a heap error.
#include <gtest/gtest.h>

#include <dde.h>

#include <cstdio>
#include <functional>
#include <string>

#include "base/handles.h"
#include "panel_harness.h"
#include "panels/framework/panel_unit.h"
#include "resources/resource_ids.h"
#include "settings/settings_store.h"
#include "shell_dde.h"
#include "state/pet_state.h"

namespace care::test {
namespace {

std::function<void()> gOnShellAsks;

// A top-level window, as every program's is, that sees the shell's DDE
// broadcast while a page is being opened.
LRESULT CALLBACK ShellWatcherProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DDE_INITIATE && gOnShellAsks) {
        gOnShellAsks();
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

void Command(HWND panel, int id, int code)
{
    ::SendMessageA(panel, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(::GetDlgItem(panel, id)));
}

void SelectSecondOwnedItem()
{
    const HWND owned = PanelWindow(kOwnedItemsPanel);
    ::SendMessageA(::GetDlgItem(owned, IDC_OWNED_ITEMS_LIST), LB_SETCURSEL, 1, 0);
    Command(owned, IDC_OWNED_ITEMS_LIST, LBN_SELCHANGE);
}

// What the other program does while it is called.
enum class Closing {
    kEveryPanel,    // as the server's close does, in its order
    kServerWindow,  // the owner destroyed: its panels go with it
};

class PanelReentrancy : public PanelHarness {
protected:
    void SetUp() override
    {
        PanelHarness::SetUp();
        LoadCatalogue({Object("Kite", 60), Object("Ball", 30)});
        StoreOwnedCounts({{0, 1}, {1, 2}});
        SetMoney(100);
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = ShellWatcherProc;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "CareDepotTestShellWatcher";
        ::RegisterClassA(&windowClass);
        watcher_ = ::CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                     windowClass.hInstance, nullptr);
        ASSERT_NE(watcher_, nullptr);
        gOnShellAsks = [this] { Act(); };
        onHeard_ = [this](int32_t) { Act(); };
        unitsBefore_ = LivePanelUnits();
        picturesBefore_ = LiveGdiObjects();
    }

    void TearDown() override
    {
        gOnShellAsks = nullptr;
        ::DestroyWindow(watcher_);
        PanelHarness::TearDown();
    }

    // The next call into another program runs this, once.
    void WhenCalled(std::function<void()> action)
    {
        action_ = std::move(action);
        acted_ = 0;
    }

    void Act()
    {
        if (action_ && acted_++ == 0) {
            action_();
            unitsAfterAction_ = LivePanelUnits();
        }
    }

    void CloseWhenCalled(Closing closing)
    {
        WhenCalled([this, closing] {
            if (closing == Closing::kServerWindow) {
                ::DestroyWindow(owner_);
                return;
            }
            for (PanelId panel : kClosingOrder) {
                ClosePanel(panel);
            }
        });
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

    HWND watcher_ = nullptr;
    std::function<void()> action_;
    int acted_ = 0;  // calls into other programs since the test armed its action
    int unitsAfterAction_ = -1;
    int unitsBefore_ = 0;
    int picturesBefore_ = 0;
};

// Each synchronous call that a panel makes, with what is open before it and
// how many units have a handler on the stack while it runs (they stay until
// it returns).
struct SynchronousCall {
    const char* name;
    PanelId openBefore[2];  // kPanelCount: none
    std::function<void()> call;
    int unitsOnTheStack;
    bool opensAPage;  // through the shell
};

const SynchronousCall kCalls[] = {
    {"Owned Items tells its first selection at opening",
     {kPanelCount, kPanelCount},
     [] { OpenPanel(kOwnedItemsPanel); },
     1,
     false},
    {"Owned Items tells a selection", {kOwnedItemsPanel, kPanelCount}, SelectSecondOwnedItem, 1, false},
    {"the Shop tells a purchase",
     {kShopPanel, kOwnedItemsPanel},
     [] { Command(PanelWindow(kShopPanel), IDC_SHOP_BUY, BN_CLICKED); },
     1,
     false},
    {"a use is told while Owned Items is open", {kOwnedItemsPanel, kPanelCount}, [] { UseOwnedObject(1); }, 0, false},
    {"Statistics has the shell open the score-board page",
     {kStatsPanel, kPanelCount},
     [] { Command(PanelWindow(kStatsPanel), IDC_STATS_SCORE_BUTTON, BN_CLICKED); },
     1,
     true},
    {"the partner panel has the shell open the partner's site",
     {kLuminaryPanel, kPanelCount},
     [] { Command(PanelWindow(kLuminaryPanel), IDOK, BN_CLICKED); },
     1,
     true},
};

TEST_F(PanelReentrancy, ClosedFromInsideEachSynchronousCallLeavesNothing)
{
    const PagesOpenThroughDde pages;
    ASSERT_EQ(pages.Ready(), pages.UnderWine());
    if (!pages.UnderWine()) {
        std::printf("the shell's open is tried only under Wine\n");
    }
    folder_.Write("Index.html", {'<', 'p', '>'});
    SetText("", "PartnerSite", folder_.Write("partner.html", {'<', 'p', '>'}));
    RedirectSettingsRootForTests(root_.c_str());  // the site is read again
    for (const Closing closing : {Closing::kEveryPanel, Closing::kServerWindow}) {
        for (const SynchronousCall& c : kCalls) {
            if (c.opensAPage && !pages.Ready()) {
                continue;
            }
            SCOPED_TRACE(std::string(c.name) +
                         (closing == Closing::kEveryPanel ? ", every panel closed" : ", the server window destroyed"));
            StoreOwnedCounts({{0, 1}, {1, 2}});
            SetMoney(100);
            for (PanelId panel : c.openBefore) {
                if (panel != kPanelCount) {
                    ASSERT_NE(Open(panel), nullptr) << panel;
                }
            }
            CloseWhenCalled(closing);
            c.call();
            EXPECT_EQ(acted_, 1) << "the call did not reach the other program";
            EXPECT_EQ(unitsAfterAction_, unitsBefore_ + c.unitsOnTheStack);
            ExpectNothingLeft();
            if (closing == Closing::kServerWindow) {
                // A new server window for the next case, as a restarted server has.
                owner_ = ::CreateWindowExA(0, "CareDepotTestOwner", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                                           nullptr, ::GetModuleHandleA(nullptr), nullptr);
                ASSERT_NE(owner_, nullptr);
                SetPanelOwner(::GetModuleHandleA(nullptr), owner_);
            }
        }
    }
}

// Closed and opened again inside a notification: the new opening is the one
// left open, whole, and the old unit's end (once its handler returns)
// neither deletes nor touches it.
TEST_F(PanelReentrancy, OwnedItemsReopenedWhileItTellsSomethingKeepsTheNewOpening)
{
    const struct {
        const char* name;
        bool openBefore;
        void (*call)();
        std::vector<int32_t> heard;
    } cases[] = {
        {"its opening", false, [] { OpenPanel(kOwnedItemsPanel); }, {1, 1}},
        {"a selection", true, SelectSecondOwnedItem, {1, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard_.clear();
        if (c.openBefore) {
            ASSERT_NE(Open(kOwnedItemsPanel), nullptr);
        }
        const HWND before = PanelWindow(kOwnedItemsPanel);
        WhenCalled([] {
            ClosePanel(kOwnedItemsPanel);
            OpenPanel(kOwnedItemsPanel);
        });
        c.call();
        EXPECT_EQ(unitsAfterAction_, unitsBefore_ + 2);  // the old one still held
        Pump();
        EXPECT_EQ(heard_, c.heard);
        ASSERT_TRUE(IsPanelOpen(kOwnedItemsPanel));
        EXPECT_NE(PanelWindow(kOwnedItemsPanel), before);
        EXPECT_EQ(LivePanelUnits(), unitsBefore_ + 1);
        EXPECT_NE(OpenPanelUnit(kOwnedItemsPanel)->Palette(), nullptr);
        ClosePanel(kOwnedItemsPanel);
        ExpectNothingLeft();
    }
}

TEST_F(PanelReentrancy, ShopClosedWhileAPurchaseIsToldKeepsThePurchase)
{
    const HWND shop = Open(kShopPanel);
    ASSERT_NE(shop, nullptr);
    ASSERT_NE(Open(kOwnedItemsPanel), nullptr);
    CloseWhenCalled(Closing::kEveryPanel);
    Command(shop, IDC_SHOP_BUY, BN_CLICKED);
    EXPECT_EQ(CurrentPetState().money, 40u);
    EXPECT_EQ(CurrentPetState().ownedItems[0], 2);
    ExpectNothingLeft();
}

TEST_F(PanelReentrancy, OwnedItemsClosedWhileAUseIsToldKeepsTheUse)
{
    ASSERT_NE(Open(kOwnedItemsPanel), nullptr);
    CloseWhenCalled(Closing::kEveryPanel);
    UseOwnedObject(1);
    EXPECT_EQ(CurrentPetState().ownedItems[1], 1);
    EXPECT_EQ(heard_, std::vector<int32_t>({1, -1}));
    ExpectNothingLeft();
}

}  // namespace
}  // namespace care::test
