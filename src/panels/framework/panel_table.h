// The seven panels as rows of one table, the four fixed orders in which the
// server treats them all at once, and the five operations every panel offers.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "base/panel_names.h"

namespace care {

enum class DefaultPosition { kBottomLeft, kTopRight, kTopLeft, kBottomCentre, kTopCentre, kCentre };

// What some panels do right after placement: read the stored position again
// (after applying the default rule again, for one of them) and move there
// without clamping.
enum class RepeatedMove { kNone, kStoredPosition, kDefaultThenStored };

// Where a panel's client size comes from: the table, or the panel itself,
// which fits its window to what it shows and then places it.
enum class Sizing { kTableSize, kSizesItself };

class PanelUnit;

// Row i is panel i: the row carries its id, and the table checks itself.
struct PanelDefinition {
    PanelId id;
    int templateId;
    int backgroundId;          // painted on erase, the palette's source; 0: none, or the panel's own
    Sizing sizing;
    int clientWidth;           // 0 for a panel that sizes itself
    int clientHeight;
    DefaultPosition defaultPosition;
    RepeatedMove repeatedMove;
    bool whiteTextFields;      // its static fields show on the stock white brush
    std::unique_ptr<PanelUnit> (*makeUnit)();  // a new unit for one opening, or null
};

extern const PanelDefinition kPanels[kPanelCount];

// Each holds every panel exactly once (checked where they are defined).
using PanelOrder = PanelId[kPanelCount];
extern const PanelOrder kDialogFilterOrder;  // message loop
extern const PanelOrder kShowHideOrder;      // PetVisible
extern const PanelOrder kClosingOrder;       // server shut-down
extern const PanelOrder kPassingOnOrder;     // activation, focus, palette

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
