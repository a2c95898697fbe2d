#include "panels/framework/panel_table.h"

#include "panels/framework/panel_state.h"
#include "panels/panel_procedures.h"
#include "resources/resource_ids.h"

namespace care {

namespace {

HINSTANCE gInstance = nullptr;
HWND gOwner = nullptr;
PanelState gStates[kPanelCount];

}  // namespace

const PanelDefinition kPanels[kPanelCount] = {
    {IDD_STATS, "Statistics", "Stats", 320, 240, DefaultPosition::kBottomLeft, false, true, StatsPanelProc},
    {IDD_SHOP, "Shop", "Shop", 306, 261, DefaultPosition::kTopRight, true, true, nullptr},
    {IDD_USE, "Owned Items", "Use", 306, 261, DefaultPosition::kTopLeft, false, true, nullptr},
    {IDD_INFO, "Info Book", "Info", 576, 432, DefaultPosition::kBottomCentre, false, false, nullptr},
    {IDD_PHOTO, "Photo Album", "Photo", 0, 0, DefaultPosition::kTopCentre, false, false, nullptr},
    {IDD_CREDITS, "Credits", "Credits", 154, 460, DefaultPosition::kTopLeft, true, false, nullptr},
    {IDD_LUMINARY, "Luminary", "Luminary", 180, 135, DefaultPosition::kCentre, true, false, nullptr},
};

const PanelOrder kDialogFilterOrder = {kStatsPanel, kUsePanel,      kShopPanel,   kInfoPanel,
                                       kPhotoPanel, kLuminaryPanel, kCreditsPanel};
const PanelOrder kShowHideOrder = {kStatsPanel, kUsePanel,      kShopPanel,   kInfoPanel,
                                   kPhotoPanel, kLuminaryPanel, kCreditsPanel};
const PanelOrder kClosingOrder = {kStatsPanel, kUsePanel,     kShopPanel,    kInfoPanel,
                                  kPhotoPanel, kCreditsPanel, kLuminaryPanel};
const PanelOrder kPassingOnOrder = {kStatsPanel, kShopPanel,    kUsePanel,     kInfoPanel,
                                    kPhotoPanel, kCreditsPanel, kLuminaryPanel};

PanelState& StateOf(PanelId panel) { return gStates[panel]; }

void SetPanelOwner(HINSTANCE instance, HWND serverWindow)
{
    gInstance = instance;
    gOwner = serverWindow;
}

HINSTANCE PanelInstance() { return gInstance; }

bool IsPanelOpen(PanelId panel)
{
    const HWND window = gStates[panel].window;
    return window != nullptr && ::IsWindow(window);
}

HWND PanelWindow(PanelId panel) { return IsPanelOpen(panel) ? gStates[panel].window : nullptr; }

POINT PanelPosition(PanelId panel) { return {gStates[panel].x, gStates[panel].y}; }

void OpenPanel(PanelId panel)
{
    const PanelDefinition& definition = kPanels[panel];
    if (definition.procedure == nullptr) {
        return;  // this panel has no window to show yet
    }
    if (!IsPanelOpen(panel)) {
        gStates[panel].window = ::CreateDialogParamA(gInstance, MAKEINTRESOURCEA(definition.templateId), gOwner,
                                                     definition.procedure, 0);
        ::SetActiveWindow(gOwner);
    }
    ::SetForegroundWindow(gStates[panel].window);
}

void ClosePanel(PanelId panel)
{
    if (IsPanelOpen(panel)) {
        ::DestroyWindow(gStates[panel].window);
    }
}

void ShowPanel(PanelId panel, int visible)
{
    if (IsPanelOpen(panel)) {
        ::ShowWindow(gStates[panel].window, visible != 0 ? SW_SHOW : SW_HIDE);
    }
}

LRESULT PostToPanel(PanelId panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsPanelOpen(panel)) {
        return 0;
    }
    return ::PostMessageA(gStates[panel].window, message, wParam, lParam);
}

int PanelDialogFilter(PanelId panel, MSG* message)
{
    if (IsPanelOpen(panel) && ::IsDialogMessageA(gStates[panel].window, message)) {
        return 0;
    }
    return 1;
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
