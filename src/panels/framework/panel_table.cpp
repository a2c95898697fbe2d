#include "panels/framework/panel_table.h"

#include <memory>

#include "panels/framework/panel_unit.h"

namespace care {

namespace {

HINSTANCE gInstance = nullptr;
HWND gOwner = nullptr;
// The units of the open panels, and of panels whose dialog is being created.
std::unique_ptr<PanelUnit> gUnits[kPanelCount];
PanelUnit* gCreating = nullptr;

}  // namespace

constexpr std::array<PanelDefinition, kPanelCount> kPanels = PanelRows();

void SetPanelOwner(HINSTANCE instance, HWND serverWindow)
{
    gInstance = instance;
    gOwner = serverWindow;
}

HINSTANCE PanelInstance() { return gInstance; }

HWND PanelOwner() { return gOwner; }

PanelUnit* OpenPanelUnit(PanelId panel)
{
    PanelUnit* unit = gUnits[panel].get();
    return unit != nullptr && unit->Window() != nullptr ? unit : nullptr;
}

bool IsPanelOpen(PanelId panel) { return OpenPanelUnit(panel) != nullptr; }

HWND PanelWindow(PanelId panel)
{
    const PanelUnit* unit = OpenPanelUnit(panel);
    return unit != nullptr ? unit->Window() : nullptr;
}

PanelUnit* CreatingPanelUnit() { return gCreating; }

void ReleasePanelUnit(PanelUnit* unit)
{
    unit->released_ = true;
    std::unique_ptr<PanelUnit>& slot = gUnits[unit->Id()];
    if (slot.get() == unit) {
        static_cast<void>(slot.release());  // the unit's holds own it now
    }
}

void OpenPanel(PanelId panel)
{
    const PanelDefinition& definition = kPanels[panel];
    if (definition.makeUnit == nullptr) {
        return;  // this panel has no window to show yet
    }
    if (!IsPanelOpen(panel)) {
        if (gUnits[panel] != nullptr) {
            return;  // its dialog is being created: that opening finishes it
        }
        std::unique_ptr<PanelUnit> made = definition.makeUnit();
        if (!made) {
            return;
        }
        made->id_ = panel;
        PanelUnit* const unit = made.get();
        gUnits[panel] = std::move(made);
        // Initialising may send to another program, and what runs meanwhile
        // may close this panel, or close it and open it again with a new
        // unit: the hold keeps this one to be asked until here.
        const UnitHold hold(unit);
        PanelUnit* const outerCreating = gCreating;
        gCreating = unit;
        const HWND window = ::CreateDialogParamA(gInstance, MAKEINTRESOURCEA(definition.templateId), gOwner,
                                                 PanelDialogProc, reinterpret_cast<LPARAM>(unit));
        gCreating = outerCreating;
        if (!unit->IsOpen()) {
            // Never initialised, or closed while it initialised.
            ReleasePanelUnit(unit);
            return;
        }
        if (window == nullptr) {
            ::DestroyWindow(unit->Window());  // initialised, and then the dialog failed: closes the unit
            return;
        }
        ::SetActiveWindow(gOwner);
    }
    ::SetForegroundWindow(PanelWindow(panel));
}

void ClosePanel(PanelId panel)
{
    if (HWND window = PanelWindow(panel)) {
        ::DestroyWindow(window);
    }
}

void ShowPanel(PanelId panel, int visible)
{
    if (HWND window = PanelWindow(panel)) {
        ::ShowWindow(window, visible != 0 ? SW_SHOW : SW_HIDE);
    }
}

LRESULT PostToPanel(PanelId panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = PanelWindow(panel);
    return window != nullptr ? ::PostMessageA(window, message, wParam, lParam) : 0;
}

int PanelDialogFilter(PanelId panel, MSG* message)
{
    HWND window = PanelWindow(panel);
    return window != nullptr && ::IsDialogMessageA(window, message) ? 0 : 1;
}

void DeliverQueuedMessage(MSG* message)
{
    for (PanelId panel : kDialogFilterOrder) {
        if (PanelDialogFilter(panel, message) == 0) {
            return;
        }
    }
    ::TranslateMessage(message);
    ::DispatchMessageA(message);
}

}  // namespace care
