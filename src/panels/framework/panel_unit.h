// One open panel as one object: what every panel keeps (window, position,
// background and palette) and the handlers by which a panel adds its own
// behaviour to the dialog procedure that all panels share. The framework
// creates a unit for each opening, gives it its panel id and generation, and
// deletes it when the window is destroyed: the position is stored first, then
// the members go, the panel's own pictures before the framework's background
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
    UnitTicket Ticket() const { return {id_, generation_}; }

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

    // Every synchronous call from a panel into another program goes through
    // here. While it waits, other programs' messages run, and one of them
    // may close this panel or the whole server, which deletes this unit.
    // False: the unit is gone, and the caller returns at once, touching
    // nothing of itself (not even a member for the answer).
    template <typename Call>
    bool AliveAfter(Call&& call)
    {
        const UnitTicket ticket = Ticket();
        call();
        return IsUnitAlive(ticket);
    }
    // PetUpdateShare with the value to the pet program, through AliveAfter.
    bool NotifyPetProgram(int32_t value);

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
    friend void OpenPanel(PanelId panel);  // sets the id and generation
    INT_PTR Open(HWND window);
    bool HandleShared(UINT message, WPARAM wParam, INT_PTR* result);
    void End();

    PanelId id_ = kPanelCount;
    uint32_t generation_ = 0;
    HWND window_ = nullptr;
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

// The unit whose dialog is being created, until its initialisation: owner-
// drawn fixed lists ask for their item height before WM_INITDIALOG.
PanelUnit* CreatingPanelUnit();

// A new unit of this type, or null when memory runs out.
template <typename Unit>
std::unique_ptr<PanelUnit> MakeUnit()
{
    return std::unique_ptr<PanelUnit>(new (std::nothrow) Unit);
}

// How many units exist now, whether open or not.
int LivePanelUnits();

// The open panel's unit, as its own type; null while the panel is closed.
PanelUnit* OpenPanelUnit(PanelId panel);
template <typename Unit>
Unit* OpenUnitOf(PanelId panel)
{
    return static_cast<Unit*>(OpenPanelUnit(panel));
}

}  // namespace care
