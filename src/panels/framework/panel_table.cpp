#include "panels/framework/panel_table.h"

namespace care {

namespace {

struct PanelWindows {
    HINSTANCE instance = nullptr;
    HWND owner = nullptr;
    // Not cleared on destruction: every operation asks IsWindow first.
    HWND windows[kPanelCount] = {};
};

PanelWindows gPanels;

}  // namespace

const PanelDefinition kPanels[kPanelCount] = {
    {101, "Statistics", "Stats", 320, 240, DefaultPosition::kBottomLeft, false, nullptr},
    {102, "Shop", "Shop", 306, 261, DefaultPosition::kTopRight, true, nullptr},
    {103, "Owned Items", "Use", 306, 261, DefaultPosition::kTopLeft, false, nullptr},
    {149, "Info Book", "Info", 576, 432, DefaultPosition::kBottomCentre, false, nullptr},
    {150, "Photo Album", "Photo", 0, 0, DefaultPosition::kTopCentre, false, nullptr},
    {208, "Credits", "Credits", 154, 460, DefaultPosition::kTopLeft, true, nullptr},
    {209, "Luminary", "Luminary", 180, 135, DefaultPosition::kCentre, true, nullptr},
};

const PanelOrder kDialogFilterOrder = {kStatsPanel, kUsePanel,   kShopPanel,    kInfoPanel,
                                       kPhotoPanel, kLuminaryPanel, kCreditsPanel};
const PanelOrder kShowHideOrder = {kStatsPanel, kUsePanel,   kShopPanel,    kInfoPanel,
                                   kPhotoPanel, kLuminaryPanel, kCreditsPanel};
const PanelOrder kClosingOrder = {kStatsPanel, kUsePanel,     kShopPanel,    kInfoPanel,
                                  kPhotoPanel, kCreditsPanel, kLuminaryPanel};
const PanelOrder kPassingOnOrder = {kStatsPanel, kShopPanel,    kUsePanel,     kInfoPanel,
                                    kPhotoPanel, kCreditsPanel, kLuminaryPanel};

void SetPanelOwner(HINSTANCE instance, HWND serverWindow)
{
    gPanels.instance = instance;
    gPanels.owner = serverWindow;
}

bool IsPanelOpen(PanelId panel)
{
    const HWND window = gPanels.windows[panel];
    return window != nullptr && ::IsWindow(window);
}

HWND PanelWindow(PanelId panel) { return IsPanelOpen(panel) ? gPanels.windows[panel] : nullptr; }

void OpenPanel(PanelId panel)
{
    const PanelDefinition& definition = kPanels[panel];
    if (definition.procedure == nullptr) {
        return;  // this panel has no window to show yet
    }
    if (!IsPanelOpen(panel)) {
        gPanels.windows[panel] = ::CreateDialogParamA(gPanels.instance, MAKEINTRESOURCEA(definition.templateId),
                                                      gPanels.owner, definition.procedure, 0);
        ::SetActiveWindow(gPanels.owner);
    }
    ::SetForegroundWindow(gPanels.windows[panel]);
}

void ClosePanel(PanelId panel)
{
    if (IsPanelOpen(panel)) {
        ::DestroyWindow(gPanels.windows[panel]);
    }
}

void ShowPanel(PanelId panel, int visible)
{
    if (IsPanelOpen(panel)) {
        ::ShowWindow(gPanels.windows[panel], visible != 0 ? SW_SHOW : SW_HIDE);
    }
}

LRESULT PostToPanel(PanelId panel, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!IsPanelOpen(panel)) {
        return 0;
    }
    return ::PostMessageA(gPanels.windows[panel], message, wParam, lParam);
}

int PanelDialogFilter(PanelId panel, MSG* message)
{
    if (IsPanelOpen(panel) && ::IsDialogMessageA(gPanels.windows[panel], message)) {
        return 0;
    }
    return 1;
}

}  // namespace care
