#include "panels/stats_panel.h"

#include <windows.h>

#include <algorithm>

#include "base/handles.h"
#include "panels/framework/panel_state.h"
#include "panels/framework/pictures.h"
#include "panels/panel_procedures.h"
#include "panels/score_board_page.h"
#include "resources/resource_ids.h"
#include "state/pet_state.h"

namespace care {

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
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
constexpr int kBarIds[kShownStats] = {IDB_BAR_HEALTH, IDB_BAR_HAPPINESS, IDB_BAR_SEXINESS, IDB_BAR_AMBIENT,
                                      IDB_BAR_HUNGER};

struct StatsPictures {
    BitmapHandle background;
    BitmapHandle scoreFaces[5];
    BitmapHandle moods[kMoodCount];
    BitmapHandle bars[kShownStats];
};

StatsPictures gPictures;

template <size_t N>
void LoadPictures(BitmapHandle (&pictures)[N], const int (&ids)[N])
{
    for (size_t i = 0; i < N; ++i) {
        pictures[i] = LoadResourcePicture(ids[i]);
    }
}

template <size_t N>
void ReleasePictures(BitmapHandle (&pictures)[N])
{
    for (BitmapHandle& picture : pictures) {
        picture.Reset();
    }
}

void SetUnsignedField(HWND window, int id, uint32_t value) { ::SetDlgItemInt(window, id, value, FALSE); }

INT_PTR OnInitDialog(HWND window)
{
    BeginPanel(kStatsPanel, window, kControls, static_cast<int>(std::size(kControls)));
    SetUnsignedField(window, IDC_STATS_MONEY, CurrentPetState().money);
    SetUnsignedField(window, IDC_STATS_DAYS, static_cast<uint32_t>(DayCount()));
    gPictures.background = LoadResourcePicture(IDB_STATS_BACKGROUND);
    LoadPictures(gPictures.scoreFaces, kScoreFaceIds);
    LoadPictures(gPictures.moods, kMoodIds);
    LoadPictures(gPictures.bars, kBarIds);
    AdoptPanelPalette(kStatsPanel, gPictures.background.Get());
    return TRUE;
}

void OnPaint(HWND window)
{
    PAINTSTRUCT paint;
    ::BeginPaint(window, &paint);  // the erase step paints the background
    ::EndPaint(window, &paint);

    WindowDc dc(window);
    MemoryDc memory(::CreateCompatibleDC(dc.Get()));
    if (!dc || !memory) {
        return;
    }
    const HPALETTE palette = StateOf(kStatsPanel).palette.Get();
    SelectedPalette windowPalette(dc.Get(), palette);
    SelectedPalette memoryPalette(memory.Get(), palette);
    const int32_t* stats = CurrentPetState().stats;
    {
        SelectedObject face(memory.Get(), gPictures.moods[MoodFaceIndex(stats)].Get());
        ::BitBlt(dc.Get(), kMoodPlace.x, kMoodPlace.y, kMoodSide, kMoodSide, memory.Get(), 0, 0, SRCCOPY);
    }
    for (int i = 0; i < kShownStats; ++i) {
        const int height = BarHeight(stats[i]);
        if (height == 0) {
            continue;
        }
        SelectedObject bar(memory.Get(), gPictures.bars[i].Get());
        ::StretchBlt(dc.Get(), kFirstBarX + kBarStep * i, kBarBaseline - height, kBarWidth, height, memory.Get(), 0,
                     0, kBarWidth, height, SRCCOPY);
    }
}

void OnDestroy()
{
    ReleasePictures(gPictures.bars);
    ReleasePictures(gPictures.scoreFaces);
    ReleasePictures(gPictures.moods);
    gPictures.background.Reset();
    EndPanel(kStatsPanel);
}

}  // namespace

int MoodFaceIndex(const int32_t stats[5])
{
    const int64_t lowest = *std::min_element(stats, stats + kShownStats);
    return static_cast<int>(std::clamp<int64_t>(lowest * kMoodCount / 1000, 0, kMoodCount - 1));
}

int BarHeight(int32_t statistic)
{
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(statistic) * kBarMaxHeight / 1000, 0,
                                                kBarMaxHeight));
}

void RepaintStats()
{
    if (HWND window = PanelWindow(kStatsPanel)) {
        ::InvalidateRect(window, nullptr, TRUE);
    }
}

void RefreshStatsMoney()
{
    if (HWND window = PanelWindow(kStatsPanel)) {
        SetUnsignedField(window, IDC_STATS_MONEY, CurrentPetState().money);
    }
}

INT_PTR CALLBACK StatsPanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog(window);
    case WM_PAINT:
        OnPaint(window);
        return TRUE;
    case WM_ERASEBKGND:
        PaintPanelBackground(kStatsPanel, reinterpret_cast<HDC>(wParam), gPictures.background.Get(), kWidth, kHeight);
        return TRUE;
    case WM_DRAWITEM: {
        if (wParam != IDC_STATS_SCORE_BUTTON) {
            return FALSE;
        }
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        DrawPanelButton(kStatsPanel, item, gPictures.scoreFaces, ButtonFaceIndex(item->itemState), kScoreFaceWidth,
                        kScoreFaceHeight);
        return TRUE;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) != IDC_STATS_SCORE_BUTTON) {
            return FALSE;
        }
        ShowScoreBoardPage(window);
        return TRUE;
    case WM_DESTROY:
        OnDestroy();
        return TRUE;
    default: {
        INT_PTR result = FALSE;
        return HandleSharedPanelMessage(kStatsPanel, window, message, wParam, lParam, &result) ? result : FALSE;
    }
    }
}

}  // namespace care
