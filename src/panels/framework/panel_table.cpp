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
    {IDD_STATS, "Statistics", "Stats", Sizing::kTableSize, 320, 240, DefaultPosition::kBottomLeft, RepeatedMove::kNone,
     true, MakeStatsPanel},
    {IDD_SHOP, "Shop", "Shop", Sizing::kTableSize, 306, 261, DefaultPosition::kTopRight,
     RepeatedMove::kDefaultThenStored, true, MakeShopPanel},
    {IDD_USE, "Owned Items", "Use", Sizing::kTableSize, 306, 261, DefaultPosition::kTopLeft, RepeatedMove::kNone, true,
     MakeOwnedItemsPanel},
    {IDD_INFO, "Info Book", "Info", Sizing::kTableSize, 576, 432, DefaultPosition::kBottomCentre, RepeatedMove::kNone,
     false, MakeInfoBookPanel},
    {IDD_PHOTO, "Photo Album", "Photo", Sizing::kSizesItself, 0, 0, DefaultPosition::kTopCentre, RepeatedMove::kNone,
     false, MakePhotoAlbumPanel},
    {IDD_CREDITS, "Credits", "Credits", Sizing::kTableSize, 154, 460, DefaultPosition::kTopLeft,
     RepeatedMove::kStoredPosition, false, MakeCreditsPanel},
    {IDD_LUMINARY, "Luminary", "Luminary", Sizing::kTableSize, 180, 135, DefaultPosition::kCentre,
     RepeatedMove::kStoredPosition, false, MakeLuminaryPanel},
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
