// The Statistics panel in this process on a true-colour screen: what it shows
// is compared pixel for pixel with the composition of its resource pictures.
#include <gtest/gtest.h>

#include <string>

#include "panel_harness.h"
#include "panels/framework/panel_unit.h"
#include "panels/stats_panel.h"
#include "resources/resource_ids.h"
#include "state/pet_state.h"

namespace care::test {
namespace {

const int kMoodIds[9] = {IDB_MOOD_0, IDB_MOOD_1, IDB_MOOD_2, IDB_MOOD_3, IDB_MOOD_4,
                         IDB_MOOD_5, IDB_MOOD_6, IDB_MOOD_7, IDB_MOOD_8};
const int kBarIds[5] = {IDB_BAR_HEALTH, IDB_BAR_HAPPINESS, IDB_BAR_SEXINESS, IDB_BAR_AMBIENT, IDB_BAR_HUNGER};
const RECT kMoneyField = {67, 24, 67 + 65, 24 + 17};
const RECT kDaysField = {266, 216, 266 + 30, 216 + 14};
const RECT kScoreButton = {241, 86, 241 + 79, 86 + 67};

class StatsPanel : public PanelHarness {};

// Background, the face for the lowest of the five, the five bars standing on
// row 185; the score-board button drawn with the given face.
Pixels ExpectedPanel(int face, const int (&heights)[5], int buttonFace)
{
    Canvas canvas(320, 240);
    canvas.Draw(IDB_STATS_BACKGROUND, 0, 0, 320, 240);
    canvas.Draw(kMoodIds[face], 239, 7, 75, 75);
    for (int i = 0; i < 5; ++i) {
        if (heights[i] > 0) {
            canvas.Draw(kBarIds[i], 50 + 34 * i, 185 - heights[i], 28, heights[i]);
        }
    }
    canvas.Draw(buttonFace, 241, 86, 79, 67);
    return canvas.Read();
}

void ExpectShows(HWND panel, int face, const int (&heights)[5], int buttonFace)
{
    POINT at{};
    const int differences = CountDifferences(CaptureClient(panel), ExpectedPanel(face, heights, buttonFace),
                                             {kMoneyField, kDaysField}, &at);
    EXPECT_EQ(differences, 0) << "first difference at " << at.x << ", " << at.y;
}

TEST_F(StatsPanel, ShowsTheFaceOfTheLowestStatisticAndOneBarForEachOfTheFirstFive)
{
    struct {
        const char* name;
        int32_t stats[8];
        int face;
        int heights[5];
    } const cases[] = {
        {"all at 500", {500, 500, 500, 500, 500, 500, 500, 500}, 4, {53, 53, 53, 53, 53}},
        {"one at 0", {1000, 1000, 0, 1000, 1000, 0, 0, 0}, 0, {106, 106, 0, 106, 106}},
        {"all at 1000", {1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000}, 8, {106, 106, 106, 106, 106}},
        {"9 and 10", {9, 10, 1000, 1000, 1000, 1000, 1000, 1000}, 0, {0, 1, 106, 106, 106}},
        {"the last three ignored", {500, 500, 500, 500, 500, 0, 1000, 0}, 4, {53, 53, 53, 53, 53}},
        {"a lower bar redrawn", {300, 500, 500, 500, 500, 500, 500, 500}, 2, {31, 53, 53, 53, 53}},
    };
    HWND panel = Open(kStatsPanel);
    ASSERT_NE(panel, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetStats(c.stats);  // repaints through RepaintStats
        Pump();
        ExpectShows(panel, c.face, c.heights, IDB_SCORE_FOCUSED);  // the first tab stop has the focus
    }
}

// As when a window that covered part of it goes away: only that part is
// erased and drawn again, and the face and the bars in it come back whole.
TEST_F(StatsPanel, APartRepaintedShowsTheFaceAndBarsInItAgain)
{
    SetStats({1000, 1000, 1000, 1000, 1000, 0, 0, 0});
    HWND panel = Open(kStatsPanel);
    ASSERT_NE(panel, nullptr);
    Pump();
    const RECT part = {150, 50, 260, 84};  // the face's lower left, the tops of the last two bars
    ::InvalidateRect(panel, &part, TRUE);
    Pump();
    ExpectShows(panel, 8, {106, 106, 106, 106, 106}, IDB_SCORE_FOCUSED);
}

TEST_F(StatsPanel, ScoreBoardButtonFacesFollowItsState)
{
    HWND panel = Open(kStatsPanel);
    ASSERT_NE(panel, nullptr);
    HWND button = ::GetDlgItem(panel, IDC_STATS_SCORE_BUTTON);
    auto shows = [&](int faceId) {
        Canvas face(79, 67);
        face.Draw(faceId, 0, 0, 79, 67);
        const Pixels all = CaptureClient(panel);
        Pixels part;
        part.width = 79;
        part.height = 67;
        for (int y = 0; y < 67; ++y) {
            for (int x = 0; x < 79; ++x) {
                part.data.push_back(all.At(kScoreButton.left + x, kScoreButton.top + y));
            }
        }
        return CountDifferences(part, face.Read(), {});
    };
    EXPECT_EQ(shows(IDB_SCORE_FOCUSED), 0) << "freshly opened";
    ::SendMessageA(button, BM_SETSTATE, TRUE, 0);
    Pump();
    EXPECT_EQ(shows(IDB_SCORE_FOCUSED_PRESSED), 0) << "pressed with the focus";
    ::SendMessageA(button, BM_SETSTATE, FALSE, 0);
    ::SetFocus(nullptr);
    Pump();
    EXPECT_EQ(shows(IDB_SCORE_NORMAL), 0) << "without the focus";
    ::SendMessageA(button, BM_SETSTATE, TRUE, 0);
    Pump();
    EXPECT_EQ(shows(IDB_SCORE_PRESSED), 0) << "pressed";
    ::SendMessageA(button, BM_SETSTATE, FALSE, 0);
    ::EnableWindow(button, FALSE);
    Pump();
    EXPECT_EQ(shows(IDB_SCORE_DISABLED), 0) << "disabled";
}

TEST_F(StatsPanel, FieldsShowMoneyAndDaysUnsigned)
{
    AddMoney(-1);  // from 0: all 32 bits set
    HWND panel = Open(kStatsPanel);
    ASSERT_NE(panel, nullptr);
    char text[32] = {};
    ::GetDlgItemTextA(panel, IDC_STATS_MONEY, text, sizeof(text));
    EXPECT_STREQ(text, "4294967295");
    ::GetDlgItemTextA(panel, IDC_STATS_DAYS, text, sizeof(text));
    EXPECT_STREQ(text, "0");
    AddMoney(11);
    RefreshStatsMoney();
    ::GetDlgItemTextA(panel, IDC_STATS_MONEY, text, sizeof(text));
    EXPECT_STREQ(text, "10");
}

// The score-board button's own procedure, wrapped to see keys reach it.
WNDPROC gButtonProc = nullptr;
int gTabKeysSeen = 0;

LRESULT CALLBACK WatchTabProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if ((message == WM_KEYDOWN || message == WM_CHAR) && (wParam == VK_TAB || wParam == '\t')) {
        ++gTabKeysSeen;
    }
    return ::CallWindowProcA(gButtonProc, window, message, wParam, lParam);
}

TEST_F(StatsPanel, TabIsTheDialogsAndNeverDispatched)
{
    HWND panel = Open(kStatsPanel);
    ASSERT_NE(panel, nullptr);
    HWND button = ::GetDlgItem(panel, IDC_STATS_SCORE_BUTTON);
    gButtonProc =
        reinterpret_cast<WNDPROC>(::SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WatchTabProc)));
    gTabKeysSeen = 0;
    ::PostMessageA(button, WM_KEYDOWN, VK_TAB, 0x000F0001);
    ::PostMessageA(button, WM_KEYDOWN, 'A', 0x001E0001);  // other keys still reach the control
    Pump();
    EXPECT_EQ(gTabKeysSeen, 0);
    EXPECT_EQ(::GetFocus(), button);  // the only tab stop keeps the focus
    ::SetWindowLongPtrA(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(gButtonProc));
}

TEST(StatsPanelRules, FaceAndBarLimits)
{
    const int32_t below[5] = {-500, 1000, 1000, 1000, 1000};
    const int32_t above[5] = {5000, 5000, 5000, 5000, 5000};
    const int32_t faceSteps[5] = {111, 112, 1000, 1000, 1000};
    EXPECT_EQ(MoodFaceIndex(below), 0);
    EXPECT_EQ(MoodFaceIndex(above), 8);
    EXPECT_EQ(MoodFaceIndex(faceSteps), 0);
    EXPECT_EQ(BarHeight(-1), 0);
    EXPECT_EQ(BarHeight(1500), 106);
    EXPECT_EQ(BarHeight(INT32_MAX), 106);
    EXPECT_EQ(BarHeight(INT32_MIN), 0);
}

}  // namespace
}  // namespace care::test
