// What the framework keeps for each panel, and the handling that every
// panel's dialog procedure shares.
#pragma once

#include <windows.h>

#include <cstdint>

#include "base/handles.h"
#include "panels/framework/panel_table.h"
#include "panels/framework/placement.h"

namespace care {

struct PanelState {
    HWND window = nullptr;  // not cleared on destruction: ask IsWindow
    int32_t x = 0;
    int32_t y = 0;
    PaletteHandle palette;
};

PanelState& StateOf(PanelId panel);

// Initialisation steps 1 and 2: size the window to the panel's client size,
// move the controls to their places, and place it with defaults.
void BeginPanel(PanelId panel, HWND window, const ControlPlace* controls, int controlCount);
// Step 4 for the panels that repeat their move: the default rule again (the
// Shop), the stored position again, and a move without clamping.
void RepeatPanelMove(PanelId panel);
// Step 5: build the palette from the source picture and realise it.
void AdoptPanelPalette(PanelId panel, HBITMAP source);
// WM_DESTROY after the panel released its own pictures: store the position,
// release the palette.
void EndPanel(PanelId panel);

// WM_MOVE, WM_CLOSE, WM_DISPLAYCHANGE, WM_CTLCOLORSTATIC, WM_ACTIVATE and
// WM_PALETTECHANGED, as every panel handles them. Returns true when handled,
// with the procedure's result in *result.
bool HandleSharedPanelMessage(PanelId panel, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                              INT_PTR* result);

// The erase step: the background at its size, then the overlay, if any.
using PanelOverlay = void (*)(HDC dc, HPALETTE palette);
void PaintPanelBackground(PanelId panel, HDC dc, HBITMAP background, int width, int height,
                          PanelOverlay overlay = nullptr);

// WM_DRAWITEM for a picture button: the face the state asks for, at (0, 0).
void DrawPanelButton(PanelId panel, const DRAWITEMSTRUCT* item, const BitmapHandle* faces, int faceIndex,
                     int width, int height);

}  // namespace care
