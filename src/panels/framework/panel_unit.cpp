#include "panels/framework/panel_unit.h"

#include <algorithm>
#include <cstdint>

#include "settings/settings_store.h"
#include "transport/pet_window.h"

namespace care {

namespace {

int gLiveUnits = 0;

// Whether some monitor shows any part of a window of this size at (x, y).
// Edges are computed in 64 bits and kept within a range no screen reaches,
// so a corner near the end of the 32-bit range cannot wrap onto a screen.
bool AnyScreenShows(int32_t x, int32_t y, int32_t width, int32_t height)
{
    static constexpr int64_t kBeyondEveryScreen = int64_t{1} << 30;
    const auto edge = [](int64_t value) {
        return static_cast<LONG>(std::clamp(value, -kBeyondEveryScreen, kBeyondEveryScreen));
    };
    const RECT rect{edge(x), edge(y), edge(int64_t{x} + width), edge(int64_t{y} + height)};
    if (rect.left >= rect.right || rect.top >= rect.bottom) {
        return false;
    }
    return ::MonitorFromRect(&rect, MONITOR_DEFAULTTONULL) != nullptr;
}

}  // namespace

PanelUnit::PanelUnit() { ++gLiveUnits; }

PanelUnit::~PanelUnit() { --gLiveUnits; }

int LivePanelUnits() { return gLiveUnits; }

UnitHold::~UnitHold()
{
    if (--unit_->holds_ == 0 && unit_->released_) {
        delete unit_;
    }
}

void PanelUnit::NotifyPetProgram(int32_t value) const { NotifyPetWindow(value); }

void PanelUnit::SizeAndPlace(std::span<const ControlPlace> controls)
{
    const PanelDefinition& definition = kPanels[id_];
    if (definition.sizing != Sizing::kTableSize) {
        Place();
        return;
    }
    PlaceControls(window_, controls.data(), static_cast<int>(controls.size()));
    PlaceAt(OuterSizeForClient(window_, definition.clientWidth, definition.clientHeight));
}

void PanelUnit::Place() { PlaceAt(OuterSize(window_)); }

// The size, the place and the repeated move are all reckoned first and made
// in one move: each move of a window is a round of messages and a trip to
// the window manager, and nothing sees the window before it shows.
void PanelUnit::PlaceAt(AreaSize outer)
{
    const PanelDefinition& definition = kPanels[id_];
    PanelPosition(kPanelPositionNames[id_], true, definition.defaultPosition, outer, &x_, &y_);
    if (definition.repeatedMove != RepeatedMove::kNone) {
        // The second reading is not clamped: a stored position outside the
        // work area is used as stored until the next display change, which
        // is what lets these panels stay on a second screen. A position that
        // no screen shows any part of (a screen since removed, an imported
        // position) keeps the clamped place instead, or the user could
        // neither reach nor close it.
        int32_t x = x_;
        int32_t y = y_;
        if (definition.repeatedMove == RepeatedMove::kDefaultThenStored) {
            DefaultPanelPosition(definition.defaultPosition, WorkAreaSize(), outer.width, outer.height, &x, &y);
        }
        ReadPanelPosition(kPanelPositionNames[id_], &x, &y);
        if (AnyScreenShows(x, y, outer.width, outer.height)) {
            x_ = x;
            y_ = y;
        }
    }
    ::MoveWindow(window_, x_, y_, outer.width, outer.height, FALSE);
}

void PanelUnit::AdoptPalette(HBITMAP source)
{
    palette_.Reset();
    palette_ = PaletteFromPicture(window_, source);
    RealizePanelPalette(window_, palette_.Get(), true);
}

bool PanelUnit::EraseBackground(HDC dc)
{
    if (kPanels[id_].backgroundId == 0) {
        return false;
    }
    PaintBackground(dc);
    return true;
}

void PanelUnit::PaintBackground(HDC dc, const ObjectPicture* overlay) const
{
    PaintBackground(dc, background_.Get(), overlay);
}

void PanelUnit::PaintBackground(HDC dc, HBITMAP picture, const ObjectPicture* overlay) const
{
    const PanelDefinition& definition = kPanels[id_];
    SelectedPalette surfacePalette(dc, palette_.Get());
    DrawPicture(dc, picture, palette_.Get(), 0, 0, definition.clientWidth, definition.clientHeight);
    if (overlay != nullptr) {
        overlay->Draw(dc, palette_.Get());
    }
}

void PanelUnit::DrawButton(const DRAWITEMSTRUCT& item, const PictureSet& faces, int faceIndex) const
{
    const SIZE size = faces.Size();
    SelectedPalette surfacePalette(item.hDC, palette_.Get());
    DrawPicture(item.hDC, faces[faceIndex], palette_.Get(), 0, 0, size.cx, size.cy);
}

void PanelUnit::EnableItem(int id, bool enabled) const
{
    ::EnableWindow(::GetDlgItem(window_, id), enabled ? TRUE : FALSE);
}

void PanelUnit::SetItemText(int id, const char* text) const { ::SetDlgItemTextA(window_, id, text); }

void PanelUnit::SetItemNumber(int id, uint32_t value) const { ::SetDlgItemInt(window_, id, value, FALSE); }

INT_PTR PanelUnit::Open(HWND window)
{
    window_ = window;
    const INT_PTR result = Initialise();
    // Opening may have sent to another program, and what ran meanwhile may
    // have closed the panel: then there is no window left to paint.
    if (!IsOpen() || kPanels[id_].backgroundId == 0) {
        return result;
    }
    background_ = LoadResourcePicture(kPanels[id_].backgroundId);
    AdoptPalette(background_.Get());
    return result;
}

bool PanelUnit::HandleShared(UINT message, WPARAM wParam, INT_PTR* result)
{
    const PanelDefinition& definition = kPanels[id_];
    *result = TRUE;
    switch (message) {
    case WM_MOVE: {
        RECT rect{};
        ::GetWindowRect(window_, &rect);
        x_ = rect.left;
        y_ = rect.top;
        return true;
    }
    case WM_CLOSE:
        ::DestroyWindow(window_);
        return true;
    case WM_DISPLAYCHANGE:
        PanelPlacement(window_, kPanelPositionNames[id_], false, definition.defaultPosition, &x_, &y_);
        return true;
    case WM_CTLCOLORSTATIC:
        if (!definition.whiteTextFields) {
            return false;
        }
        *result = reinterpret_cast<INT_PTR>(::GetStockObject(WHITE_BRUSH));
        return true;
    case WM_ACTIVATE:
        RealizePanelPalette(window_, palette_.Get(), LOWORD(wParam) != WA_INACTIVE);
        return true;
    case WM_PALETTECHANGED:
        if (reinterpret_cast<HWND>(wParam) != window_) {
            RealizePanelPalette(window_, palette_.Get(), false);
        }
        return true;
    case WM_SETFOCUS:
        // The server passes its focus on to every panel; a panel that is not
        // the active window must not take the activation with it, or the
        // last panel in the passing-on order would always end up in front.
        return ::GetActiveWindow() != window_;
    default:
        return false;
    }
}

// The pictures and the palette go with the unit, once its last handler has
// returned.
void PanelUnit::End()
{
    WritePanelPosition(kPanelPositionNames[id_], x_, y_);
    window_ = nullptr;
}

INT_PTR PanelUnit::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return EraseBackground(reinterpret_cast<HDC>(wParam)) ? TRUE : FALSE;
    case WM_PAINT:
        return Paint() ? TRUE : FALSE;
    case WM_DRAWITEM:
        return DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
    case WM_COMMAND:
        return Command(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam)) ? TRUE : FALSE;
    case WM_MEASUREITEM:
        return MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
    case WM_COMPAREITEM:
        // One of the messages whose answer a dialog procedure returns directly.
        return CompareItem(*reinterpret_cast<const COMPAREITEMSTRUCT*>(lParam));
    case WM_DESTROY: {
        const HWND window = window_;
        End();
        ::SetWindowLongPtrA(window, DWLP_USER, 0);
        ReleasePanelUnit(this);
        return TRUE;
    }
    default: {
        INT_PTR result = FALSE;
        return HandleShared(message, wParam, &result) ? result : FALSE;
    }
    }
}

// Every message reaches the unit under a hold, so that whatever a handler
// sends, and whatever runs meanwhile, the unit outlives the handler; the
// window's destruction only closes it.
INT_PTR CALLBACK PanelDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG) {
        auto* unit = reinterpret_cast<PanelUnit*>(lParam);
        ::SetWindowLongPtrA(window, DWLP_USER, lParam);
        const UnitHold hold(unit);
        return unit->Open(window);
    }
    auto* unit = reinterpret_cast<PanelUnit*>(::GetWindowLongPtrA(window, DWLP_USER));
    if (unit == nullptr) {
        if (message == WM_MEASUREITEM && CreatingPanelUnit() != nullptr) {
            return CreatingPanelUnit()->MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)) ? TRUE : FALSE;
        }
        return FALSE;  // before initialisation or after destruction
    }
    const UnitHold hold(unit);
    return unit->Handle(message, wParam, lParam);
}

}  // namespace care
