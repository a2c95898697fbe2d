// The Shop: the objects for sale, their pictures and descriptions, the money,
// and the Buy button, with a sound when a purchase is refused.
#include <windows.h>
#include <mmsystem.h>  // the sound flags only: the function is bound late

#include <cstdint>
#include <new>

#include "catalogue/object_database.h"
#include "panels/framework/late_bound.h"
#include "panels/framework/panel_unit.h"
#include "panels/panel_units.h"
#include "resources/resource_ids.h"
#include "settings/installation_paths.h"
#include "state/pet_state.h"

namespace care {

namespace {

constexpr int kBuyWidth = 63;
constexpr int kBuyHeight = 53;

constexpr ControlPlace kControls[] = {
    {IDC_SHOP_LIST, 35, 33, 88, 146},       {IDC_SHOP_DESCRIPTION, 183, 153, 88, 60},
    {IDC_SHOP_PRICE, 197, 214, 60, 14},     {IDC_SHOP_MONEY, 42, 228, 38, 14},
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
        list_ = ::GetDlgItem(Window(), IDC_SHOP_LIST);
        SizeAndPlace(kControls);
        FillList();
        ::SendMessageA(List(), LB_SETCURSEL, 0, 0);
        ShowObject(SelectedObject());
        SetMoneyField();
        EnableBuy();
        background_ = LoadResourcePicture(IDB_SHOP_BACKGROUND);
        buyFaces_.Load(kBuyFaceIds, {kBuyWidth, kBuyHeight});
        AdoptPalette(background_.Get());
        return TRUE;
    }

    bool EraseBackground(HDC dc) override
    {
        PaintBackground(dc, background_.Get(), &picture_);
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
            const int32_t object = SelectedObject();
            picture_.Load(object);
            ::InvalidateRect(Window(), nullptr, TRUE);
            SetObjectFields(object);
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

    void ReleasePictures() override
    {
        picture_.Free();
        buyFaces_.Release();
        background_.Reset();
    }

private:
    // Looked up once: every lookup of a child by its id is a round trip to
    // the window manager on some platforms, and a fill makes one per item.
    HWND List() const { return list_; }

    // In database order, each item carrying its object number. The list
    // redraws once at the end, not at every insertion.
    void FillList()
    {
        ::SendMessageA(List(), WM_SETREDRAW, FALSE, 0);
        const uint32_t count = ObjectCount();
        ::SendMessageA(List(), LB_INITSTORAGE, count, 0);  // room for all at once
        for (uint32_t i = 0; i < count; ++i) {
            const char* name = FindObject(static_cast<int32_t>(i))->displayName;
            const LRESULT index = ::SendMessageA(List(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
            if (index >= 0) {
                ::SendMessageA(List(), LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(i));
            }
        }
        ::SendMessageA(List(), WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(List(), nullptr, TRUE);
    }

    // Always from the item's data, never from its position; -1 when nothing
    // is selected (an empty catalogue).
    int32_t SelectedObject() const
    {
        const LRESULT index = ::SendMessageA(List(), LB_GETCURSEL, 0, 0);
        if (index == LB_ERR) {
            return -1;
        }
        return static_cast<int32_t>(::SendMessageA(List(), LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    }

    void ShowObject(int32_t object)
    {
        picture_.Load(object);
        SetObjectFields(object);
    }

    void SetObjectFields(int32_t object)
    {
        const ObjectRecord* record = FindObject(object);
        if (record == nullptr) {
            ::SetDlgItemTextA(Window(), IDC_SHOP_PRICE, "");
            ::SetDlgItemTextA(Window(), IDC_SHOP_DESCRIPTION, "");
            return;
        }
        ::SetDlgItemInt(Window(), IDC_SHOP_PRICE, record->price, FALSE);
        ::SetDlgItemTextA(Window(), IDC_SHOP_DESCRIPTION, record->description);
    }

    void SetMoneyField() { ::SetDlgItemInt(Window(), IDC_SHOP_MONEY, CurrentPetState().money, FALSE); }

    // Enabled exactly when the money covers the selected object's price.
    void EnableBuy()
    {
        const ObjectRecord* record = FindObject(SelectedObject());
        const bool affordable = record != nullptr && CurrentPetState().money >= record->price;
        ::EnableWindow(::GetDlgItem(Window(), IDC_SHOP_BUY), affordable ? TRUE : FALSE);
    }

    void Buy()
    {
        const int32_t object = SelectedObject();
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
            if (owned && !AliveAfter([object] { AddOwnedObject(object); })) {
                return;
            }
        }
        EnableBuy();
    }

    HWND list_ = nullptr;  // a child of the panel: gone with it
    BitmapHandle background_;
    PictureSet buyFaces_;
    ObjectPicture picture_;
};

}  // namespace

std::unique_ptr<PanelUnit> MakeShopPanel() { return MakeUnit<ShopPanel>(); }

}  // namespace care
