/*
 * Shows the pet's state in two ways. Money and the day count are text in controls, set by
 * Initialise, with money set again through RefreshStatsMoney. The mood face and the bars are
 * painted from CurrentPetState, so RepaintStats only invalidates the window and the next Paint
 * reads the values of that moment. Initialise also loads the pictures that Paint and DrawItem take
 * theirs from.
 */
#include "panels/stats_panel.h"

#include <windows.h>

#include <algorithm>

#include "base/handles.h"
#include "panels/framework/panel_unit.h"
#include "panels/framework/pictures.h"
#include "panels/score_board_page.h"
#include "resources/resource_ids.h"
#include "state/pet_state.h"

namespace care {

namespace {

constexpr int kShownStats = 5;
constexpr int kMoodCount = 9;
constexpr int kMoodSide = 75;
constexpr POINT kMoodPlace = {239, 7};
constexpr int kBarWidth = 28;
constexpr int kBarMaxHeight = 106;
constexpr int kBarBaseline = 185;  // the row just below the bars
constexpr int kFirstBarX = 50;
constexpr int kBarStep = 34;
constexpr int kScoreFaceWidth = 79;
constexpr int kScoreFaceHeight = 67;

constexpr ControlPlace kControls[] = {
    {IDC_STATS_MONEY, 67, 24, 65, 17},
    {IDC_STATS_SCORE_BUTTON, 241, 86, kScoreFaceWidth, kScoreFaceHeight},
    {IDC_STATS_DAYS, 266, 216, 30, 14},
};

// Face order: normal, pressed, focused, focused and pressed, disabled.
constexpr int kScoreFaceIds[5] = {IDB_SCORE_NORMAL, IDB_SCORE_PRESSED, IDB_SCORE_FOCUSED, IDB_SCORE_FOCUSED_PRESSED,
                                  IDB_SCORE_DISABLED};
constexpr int kMoodIds[kMoodCount] = {IDB_MOOD_0, IDB_MOOD_1, IDB_MOOD_2, IDB_MOOD_3, IDB_MOOD_4,
                                      IDB_MOOD_5, IDB_MOOD_6, IDB_MOOD_7, IDB_MOOD_8};
// Same order as the first five entries of stats: Paint uses one index for the value, the picture
// and the column.
constexpr int kBarIds[kShownStats] = {IDB_BAR_HEALTH, IDB_BAR_HAPPINESS, IDB_BAR_SEXINESS, IDB_BAR_AMBIENT,
                                      IDB_BAR_HUNGER};

class StatsPanel final : public PanelUnit {
public:
    INT_PTR Initialise() override
    {
        SizeAndPlace(kControls);
        ShowMoney();
        SetItemNumber(IDC_STATS_DAYS, static_cast<uint32_t>(DayCount()));
        scoreFaces_.Load(kScoreFaceIds, {kScoreFaceWidth, kScoreFaceHeight});
        moods_.Load(kMoodIds, {kMoodSide, kMoodSide});
        bars_.Load(kBarIds, {kBarWidth, kBarMaxHeight});
        return TRUE;
    }

    // The face and the bars change with every statistic, so they are drawn
    // over the erased background on each paint.
    bool Paint() override
    {
        PaintScope paint(Window());
        const HDC dc = paint.Dc();
        MemoryDc memory(dc != nullptr ? ::CreateCompatibleDC(dc) : nullptr);
        // Without a memory DC the paint still counts as handled; the face and bars are missing
        // until the next one.
        if (!memory) {
            return true;
        }
        SelectedPalette windowPalette(dc, Palette());
        SelectedPalette memoryPalette(memory.Get(), Palette());
        const int32_t* stats = CurrentPetState().stats;
        {
            SelectedObject face(memory.Get(), moods_[MoodFaceIndex(stats)]);
            ::BitBlt(dc, kMoodPlace.x, kMoodPlace.y, kMoodSide, kMoodSide, memory.Get(), 0, 0, SRCCOPY);
        }
        for (int i = 0; i < kShownStats; ++i) {
            const int height = BarHeight(stats[i]);
            if (height == 0) {
                continue;
            }
            // Bars grow upward from the baseline. Source and target sizes are equal, so nothing is
            // scaled: the picture's top rows are shown and the rest cut off. A statistic of 500
            // gives 53 rows, from 132 to 184.
            SelectedObject bar(memory.Get(), bars_[i]);
            ::StretchBlt(dc, kFirstBarX + kBarStep * i, kBarBaseline - height, kBarWidth, height, memory.Get(), 0, 0,
                         kBarWidth, height, SRCCOPY);
        }
        return true;
    }

    bool DrawItem(const DRAWITEMSTRUCT& item) override
    {
        if (item.CtlID != IDC_STATS_SCORE_BUTTON) {
            return false;
        }
        DrawButton(item, scoreFaces_, ButtonFaceIndex(item.itemState));
        return true;
    }

    // The notification code is ignored, so whatever the button sends opens the page. No member is
    // used after the call, since the panel may be gone by then.
    bool Command(int id, int, HWND) override
    {
        if (id != IDC_STATS_SCORE_BUTTON) {
            return false;
        }
        ShowScoreBoardPage(Window());  // the shell's open: may close the panel (see IsOpen)
        return true;
    }

    void ShowMoney() const { SetItemNumber(IDC_STATS_MONEY, CurrentPetState().money); }

private:
    PictureSet scoreFaces_;
    PictureSet moods_;
    PictureSet bars_;
};

}  // namespace

// The lowest statistic alone picks the face, so one bad value outweighs four good ones. 500 gives
// 4, 888 gives 7 and 889 gives 8; 1000 would give 9, past the last face, without the clamp. The
// product is 64-bit so that an extreme stored value cannot overflow it.
int MoodFaceIndex(const int32_t stats[5])
{
    const int64_t lowest = *std::min_element(stats, stats + kShownStats);
    return static_cast<int>(std::clamp<int64_t>(lowest * kMoodCount / 1000, 0, kMoodCount - 1));
}

// Rounds down: 10 is the lowest statistic with a visible row (1060 / 1000 = 1), while 9 gives 0
// and Paint skips that bar.
int BarHeight(int32_t statistic)
{
    return static_cast<int>(
        std::clamp<int64_t>(static_cast<int64_t>(statistic) * kBarMaxHeight / 1000, 0, kBarMaxHeight));
}

void RepaintStats()
{
    if (HWND window = PanelWindow(kStatsPanel)) {
        ::InvalidateRect(window, nullptr, TRUE);
    }
}

void RefreshStatsMoney()
{
    if (const auto* panel = OpenUnitOf<StatsPanel>(kStatsPanel)) {
        panel->ShowMoney();
    }
}

std::unique_ptr<PanelUnit> MakeStatsPanel() { return MakeUnit<StatsPanel>(); }

}  // namespace care
