// Panels opened in the test process: a hidden owner standing in for the
// server window, a scratch registry root, message pumping, and pixel capture.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "panels/framework/panel_table.h"
#include "scratch_registry.h"

namespace care::test {

class PanelHarness : public ScratchRegistry {
public:
    void Hear(int32_t value);

protected:
    void SetUp() override;
    void TearDown() override;

    // Delivers everything queued, through the panels' dialog filters.
    void Pump();
    HWND Open(PanelId panel);
    void Close(PanelId panel);
    // Sets the eight statistics exactly (they start at 0 in tests).
    void SetStats(const int32_t (&stats)[8]);

    // Installs and loads a catalogue of these objects; LocalRoot is folder_,
    // whose Images folder takes the object pictures a test writes.
    void LoadCatalogue(const std::vector<FixtureObject>& objects);
    // Stores these owned counts (object, count; all others 0) and loads the
    // pet state from them.
    void StoreOwnedCounts(const OwnedCounts& counts);
    void SetMoney(uint32_t money);
    // Every PetUpdateShare the stand-in pet program heard, in order; onHeard_
    // runs inside each, as the pet program's own handling would.
    std::vector<int32_t> heard_;
    std::function<void(int32_t)> onHeard_;

    HWND owner_ = nullptr;
    HWND pet_ = nullptr;
    ScratchFolder folder_;
};

// 32-bit BGRX pixels, top-down.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> data;
    uint32_t At(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
};

// A window's outer rectangle on the screen.
RECT OuterRect(HWND window);
// A control's rectangle in its parent's client coordinates.
RECT ClientRectOf(HWND control);
// Whether the screen is an 8-bit palette device.
bool ScreenIsPaletteDevice();

// What the window's client area shows now.
Pixels CaptureClient(HWND window);
// With the frame: borders and scroll bars.
Pixels CaptureWindow(HWND window);

// A canvas to compose the expected picture from resource pictures.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // Copies the top-left width x height of resource picture id to (x, y).
    void Draw(int id, int x, int y, int width, int height);
    Pixels Read() const;
    HDC Dc() const { return dc_; }

private:
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ previous_ = nullptr;
    void* bits_ = nullptr;
    int width_;
    int height_;
};

// The width x height part of pixels whose top-left corner is (x, y).
Pixels Crop(const Pixels& pixels, int x, int y, int width, int height);

// What the panel draws for its owner-drawn control id in the given
// itemState, on a fresh width x height surface (WM_DRAWITEM, sent).
Pixels DrawnItem(HWND panel, int id, UINT itemState, int width, int height);

// The number of pixels that differ, outside the excluded rectangles.
int CountDifferences(const Pixels& actual, const Pixels& expected, const std::vector<RECT>& excluded,
                     POINT* firstDifference = nullptr);

}  // namespace care::test
