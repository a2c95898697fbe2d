/*
 * Carries a panel's window, position and palette from opening to destruction in the record that
 * StateOf returns. BeginPanel comes first, because the later steps use the window it stores. While
 * the panel is open, the shared message handler keeps the position current and realises the
 * palette again, and the painting functions draw with that palette. EndPanel writes the last
 * position and lets the palette go.
 */
#include "panels/framework/panel_state.h"

#include "panels/framework/pictures.h"
#include "state/settings_store.h"

namespace care {

void BeginPanel(PanelId panel, HWND window, const ControlPlace* controls, int controlCount)
{
    const PanelDefinition& definition = kPanels[panel];
    PanelState& state = StateOf(panel);
    state.window = window;
    SizePanelToClient(window, definition.clientWidth, definition.clientHeight, controls, controlCount);
    PanelPlacement(window, definition.positionName, true, definition.defaultPosition, &state.x, &state.y);
}

void RepeatPanelMove(PanelId panel)
{
    const PanelDefinition& definition = kPanels[panel];
    PanelState& state = StateOf(panel);
    RECT rect{};
    ::GetWindowRect(state.window, &rect);
    // The move below keeps the window's present outer size, frame included; only the position
    // changes.
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    // The default goes first because both calls write the same x and y: in the other order it
    // would replace the stored position.
    if (panel == kShopPanel) {
        DefaultPanelPosition(definition.defaultPosition, WorkAreaSize(), width, height, &state.x, &state.y);
    }
    ReadPanelPosition(definition.positionName, &state.x, &state.y);
    ::MoveWindow(state.window, state.x, state.y, width, height, FALSE);
}

void AdoptPanelPalette(PanelId panel, HBITMAP source)
{
    PanelState& state = StateOf(panel);
    state.palette = PaletteFromPicture(state.window, source);
    RealizePanelPalette(state.window, state.palette.Get(), true);
}

void EndPanel(PanelId panel)
{
    PanelState& state = StateOf(panel);
    // Saves what the last WM_MOVE or placement left in the state; the window itself is not asked.
    WritePanelPosition(kPanels[panel].positionName, state.x, state.y);
    state.palette.Reset();
}

// *result is set to TRUE even for a message left unhandled, so the caller must go by the return
// value.
bool HandleSharedPanelMessage(PanelId panel, HWND window, UINT message, WPARAM wParam, LPARAM, INT_PTR* result)
{
    PanelState& state = StateOf(panel);
    *result = TRUE;
    switch (message) {
    case WM_MOVE: {
        // The message's own coordinates are those of the client area, while the state holds the
        // outer corner, which MoveWindow expects.
        RECT rect{};
        ::GetWindowRect(window, &rect);
        state.x = rect.left;
        state.y = rect.top;
        return true;
    }
    case WM_CLOSE:
        ::DestroyWindow(window);
        return true;
    case WM_DISPLAYCHANGE:
        PanelPlacement(window, kPanels[panel].positionName, false, kPanels[panel].defaultPosition, &state.x,
                       &state.y);
        return true;
    case WM_CTLCOLORSTATIC:
        // This message's result is the background brush itself, not TRUE; without white fields the
        // panel's default colours apply.
        if (!kPanels[panel].whiteTextFields) {
            return false;
        }
        *result = reinterpret_cast<INT_PTR>(::GetStockObject(WHITE_BRUSH));
        return true;
    case WM_ACTIVATE:
        RealizePanelPalette(window, state.palette.Get(), LOWORD(wParam) != WA_INACTIVE);
        return true;
    case WM_PALETTECHANGED:
        // The window that changed the palette gets this message too; realising again in answer to
        // its own change could loop without end.
        if (reinterpret_cast<HWND>(wParam) != window) {
            RealizePanelPalette(window, state.palette.Get(), false);
        }
        return true;
    default:
        return false;
    }
}

void PaintPanelBackground(PanelId panel, HDC dc, HBITMAP background, int width, int height, PanelOverlay overlay)
{
    const HPALETTE palette = StateOf(panel).palette.Get();
    SelectedPalette surfacePalette(dc, palette);
    DrawPicture(dc, background, palette, 0, 0, width, height);
    if (overlay != nullptr) {
        overlay(dc, palette);
    }
}

void DrawPanelButton(PanelId panel, const DRAWITEMSTRUCT* item, const BitmapHandle* faces, int faceIndex, int width,
                     int height)
{
    // The caller must keep faceIndex within faces, as it is used unchecked.
    const HPALETTE palette = StateOf(panel).palette.Get();
    SelectedPalette surfacePalette(item->hDC, palette);
    DrawPicture(item->hDC, faces[faceIndex].Get(), palette, 0, 0, width, height);
}

}  // namespace care
