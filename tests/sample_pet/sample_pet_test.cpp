// The sample pet as a process against the test build of the server, both on
// a scratch registry root: it names itself the pet window, follows the
// statistics, opens the panels, uses the object last heard of, starts a
// server when none answers, finds a restarted one, and stays one copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sample_pet_fixture.h"
#include "transport/panel_rows.h"

namespace care::test {
namespace {

TEST_F(SamplePet, NamesItselfThePetWindowAndHearsTheSelectedObject)
{
    StartBoth();
    ASSERT_TRUE(HearsFromServer()) << "notices: " << pet_.Notices();
    EXPECT_TRUE(HearsOfOwnedItems()) << "object: " << pet_.LastObject();
    // A borderless window that stays on top.
    const LONG_PTR style = ::GetWindowLongPtrA(pet_.Window(), GWL_STYLE);
    EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME), 0);
    EXPECT_NE(::GetWindowLongPtrA(pet_.Window(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
}

TEST_F(SamplePet, StartsTheServerWhenNoneAnswersAndNamesItselfToIt)
{
    Install();
    ASSERT_EQ(cd_find_server(nullptr), CD_NO_SERVER);
    ASSERT_TRUE(pet_.Start(root_));
    HWND server = nullptr;
    ASSERT_TRUE(WaitFor([&] { return cd_find_server(&server) == CD_OK; }));
    DWORD id = 0;
    ::GetWindowThreadProcessId(server, &id);
    const KernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, id));
    EXPECT_TRUE(HearsFromServer()) << "notices: " << pet_.Notices();
    EXPECT_FALSE(::IsWindowVisible(server));
    ASSERT_EQ(cd_close_server(), CD_OK);
    EXPECT_EQ(::WaitForSingleObject(process.Get(), kWaitMs), WAIT_OBJECT_0);
}

TEST_F(SamplePet, ExpressionFollowsTheLowestShownStatistic)
{
    StartBoth();
    ASSERT_TRUE(WaitFor([&] { return pet_.Expression() == pet::kExpressionCount - 1; }))
        << "expression: " << pet_.Expression();
    // Hunger, the fifth shown statistic, down to 100: the most upset face
    // at the next notice (or the slow timer; the change itself notifies nobody).
    int32_t deltas[CD_STAT_COUNT] = {0, 0, 0, 0, -800, 0, 0, 0};
    ASSERT_EQ(cd_stats_exp(deltas), CD_OK);
    ASSERT_TRUE(HearsFromServer());
    EXPECT_TRUE(WaitFor([&] { return pet_.Expression() == 0; })) << "expression: " << pet_.Expression();
    // A statistic beyond the five shown changes nothing.
    int32_t shownBack[CD_STAT_COUNT] = {0, 0, 0, 0, 800, -900, 0, 0};
    ASSERT_EQ(cd_stats_exp(shownBack), CD_OK);
    ASSERT_TRUE(HearsFromServer());
    EXPECT_TRUE(WaitFor([&] { return pet_.Expression() == pet::kExpressionCount - 1; }))
        << "expression: " << pet_.Expression();
}

TEST_F(SamplePet, EachPanelCommandOpensItsPanel)
{
    StartBoth();
    const struct {
        int command;
        PanelId panel;
    } kCases[] = {
        {pet::kCommandStats, kStatsPanel},           {pet::kCommandShop, kShopPanel},
        {pet::kCommandOwnedItems, kOwnedItemsPanel}, {pet::kCommandInfoBook, kInfoPanel},
        {pet::kCommandPhotoAlbum, kPhotoPanel},      {pet::kCommandCredits, kCreditsPanel},
    };
    for (const auto& c : kCases) {
        ::PostMessageA(pet_.Window(), WM_COMMAND, c.command, 0);
        EXPECT_TRUE(WaitFor([&] {
            return FindProcessWindow(server_.ProcessId(), nullptr, kPanelCaptions[c.panel]) != nullptr;
        })) << kPanelCaptions[c.panel];
    }
}

TEST_F(SamplePet, ADoubleClickOpensTheStatisticsPanel)
{
    StartBoth();
    ::PostMessageA(pet_.Window(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(20, 20));
    EXPECT_TRUE(WaitFor(
        [&] { return FindProcessWindow(server_.ProcessId(), nullptr, kPanelCaptions[kStatsPanel]) != nullptr; }));
}

TEST_F(SamplePet, TheMenuKeyAndARightClickOpenTheMenu)
{
    StartBoth();
    const struct {
        const char* how;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } kCases[] = {
        {"the menu key", WM_KEYDOWN, VK_APPS, 1},
        {"a right click", WM_RBUTTONUP, 0, MAKELPARAM(20, 20)},  // the system makes it WM_CONTEXTMENU
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.how);
        ::PostMessageA(pet_.Window(), c.message, c.wParam, c.lParam);
        HWND menu = nullptr;
        ASSERT_TRUE(WaitFor([&] {
            menu = FindProcessWindow(pet_.ProcessId(), "#32768", nullptr);
            return menu != nullptr && ::IsWindowVisible(menu);
        }));
        ::PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 0);
        EXPECT_TRUE(WaitFor([&] { return !::IsWindowVisible(menu); }));
    }
}

TEST_F(SamplePet, UseUsesTheObjectLastHeardOf)
{
    StartBoth();
    ASSERT_TRUE(HearsFromServer());
    ASSERT_TRUE(HearsOfOwnedItems()) << "object: " << pet_.LastObject();
    const int32_t before = pet_.Notices();
    ::PostMessageA(pet_.Window(), WM_COMMAND, pet::kCommandUse, 0);
    // The server answers a use with a notice of its own.
    ASSERT_TRUE(WaitFor([&] { return pet_.Notices() > before; }));
    EXPECT_EQ(pet_.LastObject(), 1);  // -1 leaves the object as it was
    ASSERT_EQ(server_.Close(), 0u);
    EXPECT_EQ(OwnedCount(1), 2u);
}

TEST_F(SamplePet, NamesItselfAgainWhenTheServerComesBack)
{
    StartBoth();
    ASSERT_TRUE(HearsFromServer());
    ASSERT_EQ(server_.Close(), 0u);
    EXPECT_EQ(pet_.WaitForExit(500), STILL_ACTIVE) << "the pet ended with its server";
    ServerProcess again;
    ASSERT_TRUE(again.Start(root_));
    // The slow timer finds the new window.
    EXPECT_TRUE(HearsFromServer(30000)) << "notices: " << pet_.Notices();
    ::PostMessageA(pet_.Window(), WM_COMMAND, pet::kCommandQuit, 0);
    EXPECT_EQ(pet_.WaitForExit(), static_cast<DWORD>(pet::kExitNormal));
}

TEST_F(SamplePet, ADragMovesItAndItsNextStartComesBackThere)
{
    StartBoth();
    RECT before{};
    ASSERT_TRUE(::GetWindowRect(pet_.Window(), &before));
    const std::vector<std::string> namesBefore = AllValueNames();
    // Grabbed at (10, 10), let go 50 left and 40 up of where it was grabbed.
    ::PostMessageA(pet_.Window(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    ::PostMessageA(pet_.Window(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-40, -30));
    ::PostMessageA(pet_.Window(), WM_LBUTTONUP, 0, MAKELPARAM(-40, -30));
    const POINT expected{before.left - 50, before.top - 40};
    ASSERT_TRUE(WaitFor([&] {
        return SettingValue("SamplePetX") == static_cast<uint32_t>(expected.x) &&
               SettingValue("SamplePetY") == static_cast<uint32_t>(expected.y);
    })) << "x "
        << SettingValue("SamplePetX") << " y " << SettingValue("SamplePetY");
    // Its own two values and nothing else.
    std::vector<std::string> added;
    for (const std::string& name : AllValueNames()) {
        if (std::find(namesBefore.begin(), namesBefore.end(), name) == namesBefore.end()) {
            added.push_back(name);
        }
    }
    EXPECT_EQ(added.size(), 2u);
    pet_.Stop();
    PetProcess again;
    ASSERT_TRUE(again.Start(root_));
    RECT after{};
    ASSERT_TRUE(::GetWindowRect(again.Window(), &after));
    EXPECT_EQ(after.left, expected.x);
    EXPECT_EQ(after.top, expected.y);
}

TEST_F(SamplePet, ASecondCopySaysSoAndExits)
{
    StartBoth();
    PetProcess second;
    ASSERT_TRUE(second.Launch(root_));
    // Its message box names the program; closing it ends the copy.
    HWND box = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        box = FindProcessWindow(second.ProcessId(), "#32770", pet::kPetCaption);
        return box != nullptr;
    }));
    ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(second.WaitForExit(), static_cast<DWORD>(pet::kExitAlreadyRunning));
    EXPECT_EQ(pet_.WaitForExit(0), STILL_ACTIVE) << "the first copy ended";
}

}  // namespace
}  // namespace care::test
