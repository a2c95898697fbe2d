#include "panels/framework/panel_table.h"

#include <memory>

#include "panels/framework/panel_unit.h"

namespace care {

namespace {

HINSTANCE gInstance = nullptr;
HWND gOwner = nullptr;
std::unique_ptr<PanelUnit> gUnits[kPanelCount];
// Every unit gets a generation never given before, so that a ticket never
// mistakes a later unit (perhaps at the same address) for its own.
uint32_t gLastGeneration = 0;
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

void DiscardPanelUnit(PanelId panel) { gUnits[panel].reset(); }

// The table lets go of a unit before deleting it, so a unit is no longer
// alive while its members are released.
bool IsUnitAlive(UnitTicket ticket)
{
    if (ticket.panel < 0 || ticket.panel >= kPanelCount) {
        return false;
    }
    const PanelUnit* unit = gUnits[ticket.panel].get();
    return unit != nullptr && unit->Ticket().generation == ticket.generation;
}

void OpenPanel(PanelId panel)
{
    const PanelDefinition& definition = kPanels[panel];
    if (definition.makeUnit == nullptr) {
        return;  // this panel has no window to show yet
    }
    if (!IsPanelOpen(panel)) {
        std::unique_ptr<PanelUnit> unit = definition.makeUnit();
        if (!unit) {
            return;
        }
        unit->id_ = panel;
        unit->generation_ = ++gLastGeneration;
        const UnitTicket ticket = unit->Ticket();
        DiscardPanelUnit(panel);
        gUnits[panel] = std::move(unit);
        // Initialising may send to another program, and what runs meanwhile
        // may close this panel, or close it and open it again: from here on
        // only the ticket says whether the unit is still this opening's.
        PanelUnit* const outerCreating = gCreating;
        gCreating = gUnits[panel].get();
        const HWND window = ::CreateDialogParamA(gInstance, MAKEINTRESOURCEA(definition.templateId), gOwner,
                                                 PanelDialogProc, reinterpret_cast<LPARAM>(gUnits[panel].get()));
        gCreating = outerCreating;
        if (window == nullptr || !IsUnitAlive(ticket)) {
            if (IsUnitAlive(ticket)) {
                DiscardPanelUnit(panel);
            }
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
