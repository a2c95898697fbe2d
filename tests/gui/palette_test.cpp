// Palettes on a real palette device (an 8-bit screen): the Statistics panel
// realises its palette in the foreground when it opens or is activated (and
// so takes the system palette back from another program), in the background
// when it is deactivated, and not at all for a palette change it caused
// itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/handles.h"
#include "panel_harness.h"
#include "panels/framework/panel_unit.h"
#include "panels/framework/pictures.h"
#include "resources/resource_ids.h"
#include "rival_palette.h"

namespace care::test {
namespace {

std::vector<PALETTEENTRY> Entries(HPALETTE palette)
{
    std::vector<PALETTEENTRY> entries(::GetPaletteEntries(palette, 0, 0, nullptr));
    ::GetPaletteEntries(palette, 0, static_cast<UINT>(entries.size()), entries.data());
    return entries;
}

// Another program's window with a palette of its own.
class Rival {
public:
    Rival()
        : window_(::CreateWindowExA(0, "STATIC", "rival", WS_POPUP | WS_VISIBLE, 600, 0, 50, 50, nullptr, nullptr,
                                    nullptr, nullptr))
    {}
    ~Rival() { ::DestroyWindow(window_); }
    void TakeTheSystemPalette() const { palette_.TakeSystemPalette(window_); }

private:
    HWND window_;
    RivalPalette palette_;
};

// A user's left click near the window's bottom-left corner, through the
// input queue: the window is activated as a click activates it. False when
// a control or another window covers that place.
bool ClickOn(HWND window)
{
    RECT client{};
    ::GetClientRect(window, &client);
    POINT at{4, client.bottom - 4};
    ::ClientToScreen(window, &at);
    if (::WindowFromPoint(at) != window) {
        return false;
    }
    ::SetCursorPos(at.x, at.y);
    INPUT click[2]{};
    click[0].type = INPUT_MOUSE;
    click[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    click[1].type = INPUT_MOUSE;
    click[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    return ::SendInput(2, click, sizeof(INPUT)) == 2;
}

class PaletteDevice : public PanelHarness {
protected:
    void SetUp() override
    {
        PanelHarness::SetUp();
        if (!ScreenIsPaletteDevice()) {
            GTEST_FAIL() << "the screen is not a palette device: these tests need an 8-bit display";
        }
    }
};

TEST_F(PaletteDevice, PanelRealisesInForegroundOnOpenAndActivationOnly)
{
    HWND panel = Open(kStatsPanel);
    ASSERT_NE(panel, nullptr);
    const HPALETTE own = OpenPanelUnit(kStatsPanel)->Palette();
    const int ownColours = static_cast<int>(DistinctColours(own).size());
    // Opening: its colours fill the system palette, but for the colours
    // the system reserves for itself.
    const int afterOpening = ColoursInSystemPalette(own);
    EXPECT_GE(afterOpening, std::min(ownColours, 236)) << "of " << ownColours;

    Rival rival;
    rival.TakeTheSystemPalette();
    Pump();
    const int afterRival = ColoursInSystemPalette(own);
    ASSERT_LT(afterRival, afterOpening) << "the rival's palette did not take the system palette";

    // A change the panel caused itself: nothing realised, nothing repainted.
    ::ValidateRect(panel, nullptr);
    ::SendMessageA(panel, WM_PALETTECHANGED, reinterpret_cast<WPARAM>(panel), 0);
    RECT update{};
    EXPECT_FALSE(::GetUpdateRect(panel, &update, FALSE));
    EXPECT_EQ(ColoursInSystemPalette(own), afterRival);

    // Deactivation realises in the background: the rival keeps the system
    // palette. (Wine skips realising the palette it realised last, and the
    // panel's was, when it heard of the rival's; so the rival realises again
    // first. Wine decides foreground or background by the foreground window
    // too, so this step holds even for a foreground realisation there.)
    rival.TakeTheSystemPalette();
    ::SendMessageA(panel, WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_EQ(ColoursInSystemPalette(own), afterRival);

    // Activation realises in the foreground and takes it back.
    rival.TakeTheSystemPalette();
    ::SetForegroundWindow(panel);
    ::SendMessageA(panel, WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_GE(ColoursInSystemPalette(own), std::min(ownColours, 236));
}

// Another program takes the system palette as it does on a desktop: it comes
// to the front (the panel is deactivated) and realises its own palette (the
// panel hears of the change), and each time the panel realises in the
// background. A click on the panel must bring its colours back.
TEST_F(PaletteDevice, ActivationTakesThePaletteBackFromAnotherProgram)
{
    HWND panel = Open(kStatsPanel);
    ASSERT_NE(panel, nullptr);
    ::SetForegroundWindow(panel);
    Pump();
    const HPALETTE own = OpenPanelUnit(kStatsPanel)->Palette();
    const int wanted = std::min(static_cast<int>(DistinctColours(own).size()), 236);
    ASSERT_GE(ColoursInSystemPalette(own), wanted);

    Rival rival;
    rival.TakeTheSystemPalette();
    Pump();
    ASSERT_NE(::GetActiveWindow(), panel);
    const int afterRival = ColoursInSystemPalette(own);
    ASSERT_LT(afterRival, wanted) << "the rival's palette did not take the system palette";

    ASSERT_TRUE(ClickOn(panel));
    for (const DWORD start = ::GetTickCount(); ::GetActiveWindow() != panel && ::GetTickCount() - start < 10000;) {
        Pump();
    }
    ASSERT_EQ(::GetActiveWindow(), panel) << "the click did not activate the panel";
    EXPECT_GE(ColoursInSystemPalette(own), wanted)
        << "of " << wanted << " colours after the panel was activated; " << afterRival << " before";
}

TEST(PaletteFromPictures, ColourTableOrHalftone)
{
    HWND window = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetPanelOwner(::GetModuleHandleA(nullptr), window);

    BitmapHandle background = LoadResourcePicture(IDB_STATS_BACKGROUND);
    ASSERT_TRUE(background);
    RGBQUAD table[256];
    {
        MemoryDc dc(::CreateCompatibleDC(nullptr));
        SelectedObject selected(dc.Get(), background.Get());
        ASSERT_EQ(::GetDIBColorTable(dc.Get(), 0, 256, table), 256u);
    }
    PaletteHandle palette = PaletteFromPicture(window, background.Get());
    const std::vector<PALETTEENTRY> entries = Entries(palette.Get());
    ASSERT_EQ(entries.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(entries[i].peRed, table[i].rgbRed) << i;
        EXPECT_EQ(entries[i].peGreen, table[i].rgbGreen) << i;
        EXPECT_EQ(entries[i].peBlue, table[i].rgbBlue) << i;
        EXPECT_EQ(entries[i].peFlags, 0) << i;
    }

    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 8, 8, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    BitmapHandle trueColour(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    PaletteHandle fromTrueColour = PaletteFromPicture(window, trueColour.Get());
    HDC dc = ::GetWindowDC(window);
    PaletteHandle halftone(::CreateHalftonePalette(dc));
    ::ReleaseDC(window, dc);
    const std::vector<PALETTEENTRY> got = Entries(fromTrueColour.Get());
    const std::vector<PALETTEENTRY> want = Entries(halftone.Get());
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_TRUE(SameColour(got[i], want[i])) << i;
    }
    EXPECT_EQ(Entries(PaletteFromPicture(window, nullptr).Get()).size(), want.size());
    ::DestroyWindow(window);
}

}  // namespace
}  // namespace care::test
