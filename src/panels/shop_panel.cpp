// The Shop: the objects for sale, their pictures and descriptions, the money,
// and the Buy button, with a sound when a purchase is refused.
#include <windows.h>
#include <mmsystem.h>  // the sound flags only: the function is bound late

#include <cstdint>

#include "catalogue/object_database.h"
#include "panels/framework/late_bound.h"
#include "panels/framework/object_list.h"
#include "panels/framework/panel_unit.h"
#include "resources/resource_ids.h"
#include "settings/installation_paths.h"
#include "state/pet_state.h"

namespace care {

namespace {

constexpr int kBuyWidth = 63;
constexpr int kBuyHeight = 53;

constexpr ControlPlace kControls[] = {
    {IDC_SHOP_LIST, 35, 33, 88, 146},
    {IDC_SHOP_DESCRIPTION, 183, 153, 88, 60},
    {IDC_SHOP_PRICE, 197, 214, 60, 14},
    {IDC_SHOP_MONEY, 42, 228, 38, 14},
    {IDC_SHOP_BUY, 93, 205, kBuyWidth, kBuyHeight},
};

constexpr int kBuyFaceIds[] = {IDB_BUY_NORMAL, IDB_BUY_PRESSED, IDB_BUY_FOCUSED, IDB_BUY_FOCUSED_PRESSED,
                               IDB_BUY_DISABLED};

// SND_FILENAME | SND_NOWAIT | SND_ASYNC: in the background, skipped when the
// device is busy, and the default sound when the file cannot be played.
constexpr DWORD kRefusalSoundFlags = 0x22001;

void PlayRefusalSound()
{
    char path[MAX_PATH];
    if (FormatRefusalSoundPath(path, sizeof(path))) {
        PlaySoundLate(path, nullptr, kRefusalSoundFlags);
    } else {
        PlaySoundLate("SystemDefault", nullptr, SND_ALIAS | SND_NOWAIT | SND_ASYNC);
    }
}

class ShopPanel final : public PanelUnit {
public:
    INT_PTR Initialise() override
    {
        objects_.Attach(Window(), IDC_SHOP_LIST, IDC_SHOP_DESCRIPTION);
        SizeAndPlace(kControls);
        // In database order, each item carrying its object number.
        objects_.Fill(static_cast<int>(ObjectCount()), [this](int i) {
            objects_.AddNamed(FindObject(i)->displayName, i);
            return true;
        });
        ::SendMessageA(objects_.Handle(), LB_SETCURSEL, 0, 0);
        ShowObject(objects_.SelectedObject());
        SetMoneyField();
        EnableBuy();
        buyFaces_.Load(kBuyFaceIds, {kBuyWidth, kBuyHeight});
        return TRUE;
    }

    bool EraseBackground(HDC dc) override
    {
        PaintBackground(dc, objects_.Picture());
        return true;
    }

    bool DrawItem(const DRAWITEMSTRUCT& item) override
    {
        if (item.CtlID != IDC_SHOP_BUY) {
            return false;
        }
        DrawButton(item, buyFaces_, ButtonFaceIndex(item.itemState));
        return true;
    }

    bool Command(int id, int code, HWND) override
    {
        if (id == IDC_SHOP_BUY) {
            Buy();  // every notification counts: a double-click buys twice
            return true;
        }
        if (id != IDC_SHOP_LIST) {
            return false;
        }
        if (code == LBN_SELCHANGE) {
            ShowObject(objects_.SelectedObject());
            ::InvalidateRect(Window(), nullptr, TRUE);
            EnableBuy();
            return true;
        }
        if (code == LBN_DBLCLK) {
            // Queued, so it runs after the click's own selection change.
            ::PostMessageA(Window(), WM_COMMAND, MAKEWPARAM(IDC_SHOP_BUY, BN_CLICKED),
                           reinterpret_cast<LPARAM>(::GetDlgItem(Window(), IDC_SHOP_BUY)));
            return true;
        }
        return false;
    }

private:
    // Picture, description and price; all empty for no object (an empty
    // catalogue).
    void ShowObject(int32_t object)
    {
        objects_.Show(object);
        const ObjectRecord* record = FindObject(object);
        if (record != nullptr) {
            SetItemNumber(IDC_SHOP_PRICE, record->price);
        } else {
            SetItemText(IDC_SHOP_PRICE, "");
        }
    }

    void SetMoneyField() const { SetItemNumber(IDC_SHOP_MONEY, CurrentPetState().money); }

    // Enabled exactly when the money covers the selected object's price.
    void EnableBuy() const
    {
        const ObjectRecord* record = FindObject(objects_.SelectedObject());
        EnableItem(IDC_SHOP_BUY, record != nullptr && CurrentPetState().money >= record->price);
    }

    void Buy()
    {
        const int32_t object = objects_.SelectedObject();
        const ObjectRecord* record = FindObject(object);
        if (record == nullptr) {
            EnableBuy();
            return;  // nothing selected: nothing to pay for
        }
        // Service objects are paid for but never owned. An owned count at its
        // ceiling could not grow: that purchase is refused like one the money
        // does not cover, so nothing is paid for nothing.
        const bool owned = ObjectAttrContains(object, 'Z') == 0;
        if ((owned && CurrentPetState().ownedItems[object] == INT32_MAX) || !SpendMoney(record->price)) {
            PlayRefusalSound();
        } else {
            SetMoneyField();
            // An added object is told to the pet program, and what runs while
            // it is told may close the Shop.
            if (owned) {
                AddOwnedObject(object);
                if (!IsOpen()) {
                    return;
                }
            }
        }
        EnableBuy();
    }

    ObjectList objects_;
    PictureSet buyFaces_;
};

}  // namespace

std::unique_ptr<PanelUnit> MakeShopPanel() { return MakeUnit<ShopPanel>(); }

}  // namespace care
