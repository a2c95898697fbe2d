/*
 * Opens panels inside the test process, lets them paint, and turns the result into pixel arrays
 * that can be compared exactly. SetUp makes two windows, an owner for the panels and one in the
 * pet program's place, and TearDown takes them apart after the panels are closed. No message loop
 * runs by itself here, so Open and Close pump the queue after acting. Captured windows, canvases
 * and drawn items all become Pixels with the top byte cleared, so CountDifferences can set one
 * against another.
 */
#include "panel_harness.h"

#include "catalogue/object_database.h"
#include "panels/framework/system_font.h"
#include "server/state_events.h"
#include "settings/settings_store.h"
#include "state/pet_state.h"
#include "transport/pet_window.h"
#include "transport/request_messages.h"

namespace care::test {

namespace {

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// A window procedure receives no harness pointer, so PetProgramProc finds the running test here.
// It is set before the pet window is created and cleared after that window is destroyed.
PanelHarness* gHarness = nullptr;

LRESULT CALLBACK PetProgramProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == RequestMessage(kPetUpdateShare) && gHarness != nullptr) {
        // lParam is narrowed to a signed 32-bit value, so 0xFFFFFFFF is heard as -1.
        gHarness->Hear(static_cast<int32_t>(lParam));
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

// The bits pointer belongs to the bitmap and dies with it. Rows of 32-bit pixels need no padding,
// so width * height values lie in one unbroken run.
HBITMAP CreateCanvasBitmap(HDC dc, int width, int height, void** bits)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

}  // namespace

void PanelHarness::SetUp()
{
    // The base class chooses root_ and clears any tree left there, so it must run before
    // CreateRoot.
    ScratchRegistry::SetUp();
    CreateRoot();
    // When one process runs several tests, registering a class again merely fails. The result is
    // ignored because the window is created by class name either way.
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "CareDepotTestOwner";
    ::RegisterClassA(&windowClass);
    owner_ = ::CreateWindowExA(0, windowClass.lpszClassName, "owner", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                               nullptr, windowClass.hInstance, nullptr);
    ASSERT_NE(owner_, nullptr);
    SetPanelOwner(windowClass.hInstance, owner_);
    // As the server does at start-up.
    RegisterRequestMessages();
    ConnectPetStateToPanels(nullptr);
    MeasureSystemFontAscent(owner_);

    gHarness = this;
    windowClass.lpfnWndProc = PetProgramProc;
    windowClass.lpszClassName = "CareDepotTestPet";
    ::RegisterClassA(&windowClass);
    // A message-only window is invisible and gets no broadcasts, so requests must be addressed to
    // its handle, which SetPetWindow hands over.
    pet_ = ::CreateWindowExA(0, windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                             windowClass.hInstance, nullptr);
    ASSERT_NE(pet_, nullptr);
    SetPetWindow(pet_);
}

void PanelHarness::TearDown()
{
    // Panels close and the queue drains while both windows still exist. The registry tree goes
    // last, so anything a closing panel stores still lands in this test's root and is deleted with
    // it.
    for (PanelId panel : kClosingOrder) {
        ClosePanel(panel);
    }
    Pump();
    SetPetWindow(nullptr);
    ::DestroyWindow(pet_);
    gHarness = nullptr;
    ::DestroyWindow(owner_);
    ScratchRegistry::TearDown();
}

void PanelHarness::Pump()
{
    // Painting can post messages and timers can fall due during the sleep, so one pass is not
    // enough. What arrives in the first or second sleep is delivered in the next round; what
    // arrives in the last one stays queued.
    for (int round = 0; round < 3; ++round) {
        MSG message;
        while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            DeliverQueuedMessage(&message);
        }
        for (int panel = 0; panel < kPanelCount; ++panel) {
            // UpdateWindow paints at once if anything is invalid, instead of waiting for the queue
            // to yield a paint message. Panels without a window are passed over.
            if (HWND window = PanelWindow(static_cast<PanelId>(panel))) {
                ::UpdateWindow(window);
            }
        }
        ::Sleep(20);
    }
}

HWND PanelHarness::Open(PanelId panel)
{
    OpenPanel(panel);
    Pump();
    return PanelWindow(panel);
}

void PanelHarness::Close(PanelId panel)
{
    ClosePanel(panel);
    Pump();
}

// The state is changed by differences, so the current values are read first: 300 now and 500
// wanted gives a delta of 200.
void PanelHarness::SetStats(const int32_t (&stats)[8])
{
    int32_t current[8];
    CopyStats(current);
    int32_t deltas[8];
    for (int i = 0; i < 8; ++i) {
        deltas[i] = stats[i] - current[i];
    }
    ApplyStatDeltas(deltas);
}

void PanelHarness::Hear(int32_t value)
{
    // The value is recorded before the callback runs, so the callback already finds it at the end
    // of heard_.
    heard_.push_back(value);
    if (onHeard_) {
        onHeard_(value);
    }
}

void PanelHarness::LoadCatalogue(const std::vector<FixtureObject>& objects)
{
    InstallCatalogue(folder_, objects);
    ::CreateDirectoryA((folder_.Path() + "Images").c_str(), nullptr);
    // The file and the settings that name it are in place by now. Dropping the cache must come
    // before the load, which could otherwise still see earlier settings.
    RedirectSettingsRootForTests(root_.c_str());  // forget cached settings
    ASSERT_TRUE(LoadObjectDatabase());
}

void PanelHarness::StoreOwnedCounts(const OwnedCounts& counts)
{
    // OwnedRecord writes at the object number without a range check, so each number must be from 0
    // to kOwnedSlots - 1.
    SetBinary("", "ownedItems", OwnedRecord(kOwnedSlots, counts));
    LoadPetState();
}

// The subtraction wraps and the cast makes it a signed delta: from 500 to 200 gives 0xFFFFFED4,
// which is -300.
void PanelHarness::SetMoney(uint32_t money) { AddMoney(static_cast<int32_t>(money - CurrentPetState().money)); }

RECT OuterRect(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return rect;
}

RECT ClientRectOf(HWND control)
{
    RECT rect{};
    ::GetWindowRect(control, &rect);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

bool ScreenIsPaletteDevice()
{
    HDC screen = ::GetDC(nullptr);
    const bool palettised = (::GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE) != 0;
    ::ReleaseDC(nullptr, screen);
    return palettised;
}

namespace {

// A window DC has its origin at the outer frame's corner and a client DC at the client area's. The
// rectangle is therefore moved to (0, 0) for a whole window, so that right and bottom are the
// width and height in both cases.
Pixels CaptureArea(HWND window, bool whole)
{
    RECT area{};
    if (whole) {
        ::GetWindowRect(window, &area);
        ::OffsetRect(&area, -area.left, -area.top);
    } else {
        ::GetClientRect(window, &area);
    }
    Pixels pixels;
    pixels.width = area.right;
    pixels.height = area.bottom;
    HDC windowDc = whole ? ::GetWindowDC(window) : ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(windowDc);
    void* bits = nullptr;
    HBITMAP bitmap = CreateCanvasBitmap(windowDc, pixels.width, pixels.height, &bits);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, pixels.width, pixels.height, windowDc, 0, 0, SRCCOPY);
    ::GdiFlush();
    // GDI may hold back the blit until it is flushed, and the bits vanish with the bitmap, so the
    // copy has to sit between the two.
    pixels.data.assign(static_cast<const uint32_t*>(bits),
                       static_cast<const uint32_t*>(bits) + static_cast<size_t>(pixels.width) * pixels.height);
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, windowDc);
    // The top byte carries no colour and may hold anything, so it is cleared to keep it out of
    // comparisons.
    for (uint32_t& pixel : pixels.data) {
        pixel &= 0x00FFFFFF;
    }
    return pixels;
}

}  // namespace

Pixels CaptureClient(HWND window) { return CaptureArea(window, false); }

Pixels CaptureWindow(HWND window) { return CaptureArea(window, true); }

Canvas::Canvas(int width, int height) : width_(width), height_(height)
{
    dc_ = ::CreateCompatibleDC(nullptr);
    bitmap_ = CreateCanvasBitmap(dc_, width, height, &bits_);
    // The DC's first bitmap is kept so the destructor can select it back: a bitmap cannot be
    // deleted properly while it is still selected.
    previous_ = ::SelectObject(dc_, bitmap_);
}

Canvas::~Canvas()
{
    ::SelectObject(dc_, previous_);
    ::DeleteObject(bitmap_);
    ::DeleteDC(dc_);
}

void Canvas::Draw(int id, int x, int y, int width, int height)
{
    // The picture comes from the running executable's resources. As a DIB section it keeps its own
    // colour format instead of being converted to the screen's.
    HBITMAP picture = static_cast<HBITMAP>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id), IMAGE_BITMAP,
                                                        0, 0, LR_CREATEDIBSECTION | LR_DEFAULTSIZE));
    HDC source = ::CreateCompatibleDC(dc_);
    HGDIOBJ previous = ::SelectObject(source, picture);
    ::BitBlt(dc_, x, y, width, height, source, 0, 0, SRCCOPY);
    ::SelectObject(source, previous);
    ::DeleteDC(source);
    ::DeleteObject(picture);
}

Pixels Canvas::Read() const
{
    ::GdiFlush();
    Pixels pixels;
    pixels.width = width_;
    pixels.height = height_;
    pixels.data.assign(static_cast<const uint32_t*>(bits_),
                       static_cast<const uint32_t*>(bits_) + static_cast<size_t>(width_) * height_);
    for (uint32_t& pixel : pixels.data) {
        pixel &= 0x00FFFFFF;
    }
    return pixels;
}

Pixels Crop(const Pixels& pixels, int x, int y, int width, int height)
{
    Pixels part;
    part.width = width;
    part.height = height;
    // Row by row matches the index order of At. The area must lie inside the source, as nothing is
    // clipped: 2 x 2 at (3, 1) of a 10-wide picture takes indices 13, 14, 23 and 24.
    for (int row = y; row < y + height; ++row) {
        for (int column = x; column < x + width; ++column) {
            part.data.push_back(pixels.At(column, row));
        }
    }
    return part;
}

// The message is sent, not posted, so the panel has finished drawing on the local canvas before it
// is read.
Pixels DrawnItem(HWND panel, int id, UINT itemState, int width, int height)
{
    Canvas canvas(width, height);
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(id);
    item.itemAction = ODA_DRAWENTIRE;
    item.itemState = itemState;
    item.hwndItem = ::GetDlgItem(panel, id);
    item.hDC = canvas.Dc();
    item.rcItem = {0, 0, width, height};
    ::SendMessageA(panel, WM_DRAWITEM, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&item));
    return canvas.Read();
}

// Returns -1 when the sizes differ, which a test for 0 cannot mistake for a match. Excluded
// rectangles leave out their right and bottom edges: {0, 0, 10, 10} covers 0 to 9 each way.
// firstDifference is the topmost, then leftmost, and is left untouched when there is none.
int CountDifferences(const Pixels& actual, const Pixels& expected, const std::vector<RECT>& excluded,
                     POINT* firstDifference)
{
    if (actual.width != expected.width || actual.height != expected.height) {
        return -1;
    }
    int differences = 0;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            bool skip = false;
            for (const RECT& r : excluded) {
                skip = skip || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
            }
            if (!skip && actual.At(x, y) != expected.At(x, y)) {
                if (differences == 0 && firstDifference != nullptr) {
                    *firstDifference = {x, y};
                }
                ++differences;
            }
        }
    }
    return differences;
}

}  // namespace care::test
