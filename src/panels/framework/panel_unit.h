// One open panel as one object: what every panel keeps (window, position,
// background and palette) and the handlers by which a panel adds its own
// behaviour to the dialog procedure that all panels share. The framework
// creates a unit for each opening and gives it its panel id. When the window
// is destroyed the unit is closed (its position stored, the panel no longer
// open) and deleted once none of its handlers is on the stack any more: the
// members go then, the panel's own pictures before the framework's background
// and palette.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <new>
#include <span>

#include "base/handles.h"
#include "panels/framework/panel_table.h"
#include "panels/framework/pictures.h"
#include "panels/framework/placement.h"

namespace care {

class PanelUnit {
public:
    PanelUnit();
    virtual ~PanelUnit();
    PanelUnit(const PanelUnit&) = delete;
    PanelUnit& operator=(const PanelUnit&) = delete;

    PanelId Id() const { return id_; }
    HWND Window() const { return window_; }
    HPALETTE Palette() const { return palette_.Get(); }
    // False once the window is destroyed. A synchronous call into another
    // program lets other programs' messages run while it waits, and one of
    // them may close this panel or the whole server: after such a call a
    // handler asks this before it touches its window or its controls again.
    // The unit itself stays valid until its handlers have returned.
    [[nodiscard]] bool IsOpen() const { return window_ != nullptr; }

    // WM_INITDIALOG, with Window() set; the result is the dialog's. For a
    // panel with a background in its table row, the framework then loads the
    // background, builds the palette from it and realises it in the
    // foreground: the last step of opening.
    virtual INT_PTR Initialise() = 0;
    // The rest return whether the panel handled the message. The default
    // erase paints the row's background; a panel without one leaves it to
    // the dialog, or paints its own.
    virtual bool EraseBackground(HDC dc);
    virtual bool Paint() { return false; }
    virtual bool DrawItem(const DRAWITEMSTRUCT&) { return false; }
    virtual bool Command(int /*id*/, int /*code*/, HWND /*control*/) { return false; }
    virtual bool MeasureItem(MEASUREITEMSTRUCT&) { return false; }
    // WM_COMPAREITEM's answer; 0 for lists the panel does not sort.
    virtual int CompareItem(const COMPAREITEMSTRUCT&) { return 0; }

protected:
    // The panel's controls by id.
    void EnableItem(int id, bool enabled) const;
    void SetItemText(int id, const char* text) const;
    // Unsigned decimal: all 32 bits set show as 4294967295.
    void SetItemNumber(int id, uint32_t value) const;

    // PetUpdateShare with the value to the pet program: a synchronous call
    // (see IsOpen).
    void NotifyPetProgram(int32_t value) const;

    // Sizes the window to the table's client size and moves the controls to
    // their places (nothing repaints), then places it. Not for a panel that
    // sizes itself: it fits its own window and then calls Place.
    void SizeAndPlace(std::span<const ControlPlace> controls);
    // The default rule, the stored position over it, clamping; then the
    // row's repeated move, if it has one. The window keeps its size.
    void Place();
    // The palette built from the picture, realised in the foreground; any
    // previous palette is released. For a panel without a background in its
    // table row.
    void AdoptPalette(HBITMAP source);
    // WM_ERASEBKGND: the background's top-left client-size area at (0, 0),
    // then the object picture over it, if one is given.
    void PaintBackground(HDC dc, const ObjectPicture* overlay = nullptr) const;
    // The same with a picture of the panel's own as the background.
    void PaintBackground(HDC dc, HBITMAP picture, const ObjectPicture* overlay = nullptr) const;
    // WM_DRAWITEM of a picture button: the face at the set's size at (0, 0).
    void DrawButton(const DRAWITEMSTRUCT& item, const PictureSet& faces, int faceIndex) const;

private:
    // Place for a window of the given outer size, which it takes.
    void PlaceAt(AreaSize outer);

    friend INT_PTR CALLBACK PanelDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    friend void OpenPanel(PanelId panel);  // sets the id
    friend class UnitHold;
    friend void ReleasePanelUnit(PanelUnit* unit);
    INT_PTR Open(HWND window);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool HandleShared(UINT message, WPARAM wParam, INT_PTR* result);
    void End();

    PanelId id_ = kPanelCount;
    HWND window_ = nullptr;
    // Holds on the unit: its handlers and its opening now on the stack.
    int holds_ = 0;
    // Let go by the table: the last hold to end deletes it.
    bool released_ = false;
    int32_t x_ = 0;
    int32_t y_ = 0;
    // In this order: members go in reverse, so the background before the
    // palette, and both after every member of the panel's own.
    PaletteHandle palette_;
    BitmapHandle background_;
};

// The one dialog procedure of every panel; CreateDialogParamA's lParam is
// the unit.
INT_PTR CALLBACK PanelDialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Keeps a unit in existence while one of its handlers, or its opening, is on
// the stack; a unit closed meanwhile is deleted when its last hold ends. The
// dialog procedure holds the unit around every message; code that calls into
// an open unit from outside the procedure holds it around the call.
class UnitHold {
public:
    explicit UnitHold(PanelUnit* unit) : unit_(unit) { ++unit_->holds_; }
    ~UnitHold();
    UnitHold(const UnitHold&) = delete;
    UnitHold& operator=(const UnitHold&) = delete;

private:
    PanelUnit* unit_;
};

// The unit whose dialog is being created, until its initialisation: owner-
// drawn fixed lists ask for their item height before WM_INITDIALOG.
PanelUnit* CreatingPanelUnit();

// A new unit of this type, or null when memory runs out.
template <typename Unit>
std::unique_ptr<PanelUnit> MakeUnit()
{
    return std::unique_ptr<PanelUnit>(new (std::nothrow) Unit);
}

// How many units exist now, whether open or not (a closed unit exists until
// its handlers have returned).
int LivePanelUnits();

// The open panel's unit, as its own type; null while the panel is closed.
PanelUnit* OpenPanelUnit(PanelId panel);
template <typename Unit>
Unit* OpenUnitOf(PanelId panel)
{
    return static_cast<Unit*>(OpenPanelUnit(panel));
}

}  // namespace care
