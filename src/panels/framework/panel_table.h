// The panels' rows as the server keeps them at run time, the four fixed
// orders in which it treats them all at once, and the five operations every
// panel offers.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>

#include "transport/panel_rows.h"

namespace care {

// The one copy of the rows at run time, with their factories: only the
// panels' code may hold it, as it names every panel's unit.
extern const std::array<PanelDefinition, kPanelCount> kPanels;

// Each holds every panel exactly once, as the rows' ranks give it.
using PanelOrder = PanelId[kPanelCount];
inline constexpr PanelColumn<PanelId> kDialogFilterColumn = OrderOfPanels(&PanelDefinition::dialogFilterRank);
inline constexpr PanelColumn<PanelId> kShowHideColumn = OrderOfPanels(&PanelDefinition::showHideRank);
inline constexpr PanelColumn<PanelId> kClosingColumn = OrderOfPanels(&PanelDefinition::closingRank);
inline constexpr PanelColumn<PanelId> kPassingOnColumn = OrderOfPanels(&PanelDefinition::passingOnRank);
inline constexpr const PanelOrder& kDialogFilterOrder = kDialogFilterColumn.cells;  // message loop
inline constexpr const PanelOrder& kShowHideOrder = kShowHideColumn.cells;          // PetVisible
inline constexpr const PanelOrder& kClosingOrder = kClosingColumn.cells;            // server shut-down
inline constexpr const PanelOrder& kPassingOnOrder = kPassingOnColumn.cells;        // activation, focus, palette

// The program instance and the owner of every panel; set once at start-up.
void SetPanelOwner(HINSTANCE instance, HWND serverWindow);
HINSTANCE PanelInstance();
HWND PanelOwner();

// Open: the panel's window exists (it is cleared when the window is
// destroyed, never inferred from a handle that may have been reused).
bool IsPanelOpen(PanelId panel);
HWND PanelWindow(PanelId panel);
void OpenPanel(PanelId panel);
void ClosePanel(PanelId panel);
void ShowPanel(PanelId panel, int visible);
LRESULT PostToPanel(PanelId panel, UINT message, WPARAM wParam, LPARAM lParam);
// 0 when the panel consumed the message (neither translate nor dispatch it),
// else 1.
int PanelDialogFilter(PanelId panel, MSG* message);
// Offers a queued message to every open panel in the loop's fixed order;
// translates and dispatches it when none consumed it.
void DeliverQueuedMessage(MSG* message);

// The framework's own, at a unit's close: the table lets go of the unit
// (when it still holds it: the panel may be open again with a new unit), and
// the unit's last hold deletes it.
void ReleasePanelUnit(PanelUnit* unit);

}  // namespace care
