// The seven panels as rows of one table, the four fixed orders in which the
// server treats them all at once, and the five operations every panel offers.
#pragma once

#include <windows.h>

#include <cstdint>

namespace care {

enum PanelId { kStatsPanel, kShopPanel, kUsePanel, kInfoPanel, kPhotoPanel, kCreditsPanel, kLuminaryPanel, kPanelCount };

enum class DefaultPosition { kBottomLeft, kTopRight, kTopLeft, kBottomCentre, kTopCentre, kCentre };

struct PanelDefinition {
    int templateId;
    const char* caption;
    const char* positionName;  // stored as "x" + name and "y" + name
    int clientWidth;           // 0: the panel sizes itself
    int clientHeight;
    DefaultPosition defaultPosition;
    bool repeatsMove;       // moves again after placement, without clamping
    bool whiteTextFields;   // its static fields show on the stock white brush
    DLGPROC procedure;      // null while the panel has no window of its own yet
};

extern const PanelDefinition kPanels[kPanelCount];

using PanelOrder = PanelId[kPanelCount];
extern const PanelOrder kDialogFilterOrder;  // message loop
extern const PanelOrder kShowHideOrder;      // PetVisible
extern const PanelOrder kClosingOrder;       // server shut-down
extern const PanelOrder kPassingOnOrder;     // activation, focus, palette

// The program instance and the owner of every panel; set once at start-up.
void SetPanelOwner(HINSTANCE instance, HWND serverWindow);
HINSTANCE PanelInstance();

bool IsPanelOpen(PanelId panel);
HWND PanelWindow(PanelId panel);
void OpenPanel(PanelId panel);
void ClosePanel(PanelId panel);
void ShowPanel(PanelId panel, int visible);
LRESULT PostToPanel(PanelId panel, UINT message, WPARAM wParam, LPARAM lParam);
// 0 when the panel consumed the message (neither translate nor dispatch it).
int PanelDialogFilter(PanelId panel, MSG* message);
// Offers a queued message to every open panel in the loop's fixed order;
// translates and dispatches it when none consumed it.
void DeliverQueuedMessage(MSG* message);

// The panel's remembered position (its outer top-left corner).
POINT PanelPosition(PanelId panel);

}  // namespace care
