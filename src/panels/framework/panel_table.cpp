#include "panels/framework/panel_table.h"

#include <memory>

#include "panels/framework/panel_unit.h"
#include "panels/panel_units.h"
#include "resources/resource_ids.h"

namespace care {

namespace {

HINSTANCE gInstance = nullptr;
HWND gOwner = nullptr;
std::unique_ptr<PanelUnit> gUnits[kPanelCount];
PanelUnit* gCreating = nullptr;

}  // namespace

const PanelDefinition kPanels[kPanelCount] = {
    {IDD_STATS, "Statistics", "Stats", 320, 240, DefaultPosition::kBottomLeft, RepeatedMove::kNone, true,
     MakeStatsPanel},
    {IDD_SHOP, "Shop", "Shop", 306, 261, DefaultPosition::kTopRight, RepeatedMove::kDefaultThenStored, true,
     MakeShopPanel},
    {IDD_USE, "Owned Items", "Use", 306, 261, DefaultPosition::kTopLeft, RepeatedMove::kNone, true,
     MakeOwnedItemsPanel},
    {IDD_INFO, "Info Book", "Info", 576, 432, DefaultPosition::kBottomCentre, RepeatedMove::kNone, false, nullptr},
    {IDD_PHOTO, "Photo Album", "Photo", kSizesItself, kSizesItself, DefaultPosition::kTopCentre, RepeatedMove::kNone,
     false, nullptr},
    {IDD_CREDITS, "Credits", "Credits", 154, 460, DefaultPosition::kTopLeft, RepeatedMove::kStoredPosition, false,
     nullptr},
    {IDD_LUMINARY, "Luminary", "Luminary", 180, 135, DefaultPosition::kCentre, RepeatedMove::kStoredPosition, false,
     nullptr},
};

const PanelOrder kDialogFilterOrder = {kStatsPanel, kUsePanel,      kShopPanel,   kInfoPanel,
                                       kPhotoPanel, kLuminaryPanel, kCreditsPanel};
const PanelOrder kShowHideOrder = {kStatsPanel, kUsePanel,      kShopPanel,   kInfoPanel,
                                   kPhotoPanel, kLuminaryPanel, kCreditsPanel};
const PanelOrder kClosingOrder = {kStatsPanel, kUsePanel,     kShopPanel,    kInfoPanel,
                                  kPhotoPanel, kCreditsPanel, kLuminaryPanel};
const PanelOrder kPassingOnOrder = {kStatsPanel, kShopPanel,    kUsePanel,     kInfoPanel,
                                    kPhotoPanel, kCreditsPanel, kLuminaryPanel};

void SetPanelOwner(HINSTANCE instance, HWND serverWindow)
{
    gInstance = instance;
    gOwner = serverWindow;
}

HINSTANCE PanelInstance() { return gInstance; }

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

void OpenPanel(PanelId panel)
{
    const PanelDefinition& definition = kPanels[panel];
    if (definition.makeUnit == nullptr) {
        return;  // this panel has no window to show yet
    }
    if (!IsPanelOpen(panel)) {
        gUnits[panel].reset(definition.makeUnit());
        if (!gUnits[panel]) {
            return;
        }
        gCreating = gUnits[panel].get();
        const HWND window =
            ::CreateDialogParamA(gInstance, MAKEINTRESOURCEA(definition.templateId), gOwner, PanelDialogProc,
                                 reinterpret_cast<LPARAM>(gUnits[panel].get()));
        gCreating = nullptr;
        if (window == nullptr) {
            gUnits[panel].reset();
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
