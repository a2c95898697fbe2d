#include "panels/owned_items_panel.h"

#include <windows.h>

#include <cstdio>
#include <new>

#include "catalogue/object_database.h"
#include "panels/framework/panel_unit.h"
#include "panels/framework/system_font.h"
#include "panels/panel_units.h"
#include "resources/resource_ids.h"
#include "state/pet_state.h"
#include "transport/pet_window.h"

namespace care {

namespace {

constexpr ControlPlace kControls[] = {
    {IDC_USE_LIST, 34, 30, 93, 190},
    {IDC_USE_DESCRIPTION, 190, 158, 83, 69},
};
constexpr int kNameIndent = 18;

const char* DisplayName(int32_t object)
{
    const ObjectRecord* record = FindObject(object);
    return record != nullptr ? record->displayName : "";
}

const char* Description(int32_t object)
{
    const ObjectRecord* record = FindObject(object);
    return record != nullptr ? record->description : "";
}

int32_t OwnedCount(int32_t object)
{
    return object >= 0 && object < kOwnedSlots ? CurrentPetState().ownedItems[object] : 0;
}

class OwnedItemsPanel final : public PanelUnit {
public:
    OwnedItemsPanel() : PanelUnit(kUsePanel) {}

    INT_PTR Initialise() override
    {
        list_ = ::GetDlgItem(Window(), IDC_USE_LIST);
        SizeAndPlace(kControls);
        FillList();
        if (::SendMessageA(List(), LB_GETCOUNT, 0, 0) > 0) {
            ::SendMessageA(List(), LB_SETCURSEL, 0, 0);
            const int32_t object = ItemObject(0);
            picture_.Load(object);
            ::SetDlgItemTextA(Window(), IDC_USE_DESCRIPTION, Description(object));
            NotifyPetWindow(object);
        } else {
            NotifyPetWindow(-1);
        }
        background_ = LoadResourcePicture(IDB_USE_BACKGROUND);
        AdoptPalette(background_.Get());
        return TRUE;  // the list, the first tab stop, takes the focus
    }

    bool EraseBackground(HDC dc) override
    {
        PaintBackground(dc, background_.Get(), &picture_);
        return true;
    }

    bool Command(int id, int code, HWND) override
    {
        if (id != IDC_USE_LIST || code != LBN_SELCHANGE) {
            return false;
        }
        const LRESULT index = ::SendMessageA(List(), LB_GETCURSEL, 0, 0);
        if (index == LB_ERR) {
            return true;
        }
        const int32_t object = ItemObject(index);
        picture_.Load(object);
        ::InvalidateRect(Window(), nullptr, TRUE);
        ::SetDlgItemTextA(Window(), IDC_USE_DESCRIPTION, Description(object));
        NotifyPetWindow(object);
        return true;
    }

    bool MeasureItem(MEASUREITEMSTRUCT& item) override
    {
        if (item.CtlID != IDC_USE_LIST) {
            return false;
        }
        item.itemHeight = static_cast<UINT>(SystemFontAscent());
        return true;
    }

    // By display name, ignoring case.
    int CompareItem(const COMPAREITEMSTRUCT& item) override
    {
        if (item.CtlID != IDC_USE_LIST) {
            return 0;
        }
        const int order = ::lstrcmpiA(DisplayName(static_cast<int32_t>(item.itemData1)),
                                      DisplayName(static_cast<int32_t>(item.itemData2)));
        return (order > 0) - (order < 0);
    }

    bool DrawItem(const DRAWITEMSTRUCT& item) override
    {
        if (item.CtlID != IDC_USE_LIST) {
            return false;
        }
        const bool selected = (item.itemState & ODS_SELECTED) != 0;
        COLORREF previousText = 0;
        COLORREF previousBack = 0;
        if (selected) {
            previousText = ::SetTextColor(item.hDC, ::GetSysColor(COLOR_HIGHLIGHTTEXT));
            previousBack = ::SetBkColor(item.hDC, ::GetSysColor(COLOR_HIGHLIGHT));
            ::FillRect(item.hDC, &item.rcItem, ::GetSysColorBrush(COLOR_HIGHLIGHT));
        } else {
            ::FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        }
        if (item.itemID != static_cast<UINT>(-1)) {
            const auto object = static_cast<int32_t>(item.itemData);
            char count[16];
            const int length = std::snprintf(count, sizeof(count), "%d", static_cast<int>(OwnedCount(object)));
            ::TextOutA(item.hDC, item.rcItem.left, item.rcItem.top, count, length);
            const char* name = DisplayName(object);
            ::TextOutA(item.hDC, item.rcItem.left + kNameIndent, item.rcItem.top, name, ::lstrlenA(name));
        }
        if ((item.itemState & ODS_FOCUS) != 0) {
            ::DrawFocusRect(item.hDC, &item.rcItem);
        }
        if (selected) {
            ::SetBkColor(item.hDC, previousBack);
            ::SetTextColor(item.hDC, previousText);
        }
        return true;
    }

    void ReleasePictures() override
    {
        picture_.Free();
        background_.Reset();
    }

    void Refill(int32_t selectedObject)
    {
        const HWND list = List();
        ::SendMessageA(list, LB_RESETCONTENT, 0, 0);
        ::LockWindowUpdate(list);
        FillList();
        picture_.Free();
        ::SetDlgItemTextA(Window(), IDC_USE_DESCRIPTION, "");
        const LRESULT count = ::SendMessageA(list, LB_GETCOUNT, 0, 0);
        for (LRESULT index = 0; index < count; ++index) {
            if (ItemObject(index) == selectedObject) {
                ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
                ::SetDlgItemTextA(Window(), IDC_USE_DESCRIPTION, Description(selectedObject));
                picture_.Load(selectedObject);
                break;
            }
        }
        ::LockWindowUpdate(nullptr);
        ::InvalidateRect(Window(), nullptr, TRUE);
    }

private:
    // Looked up once: every lookup of a child by its id is a round trip to
    // the window manager on some platforms, and a fill makes one per item.
    HWND List() const { return list_; }

    // A list without strings keeps each item's data as its "text".
    int32_t ItemObject(LRESULT index) const
    {
        return static_cast<int32_t>(::SendMessageA(List(), LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    }

    // Every catalogue object with a count other than 0; the list sorts them.
    // Not every platform holds back a locked list's repaint at each
    // insertion, so the list redraws once at the end: a refill of 500 items
    // would otherwise take seconds.
    void FillList()
    {
        ::SendMessageA(List(), WM_SETREDRAW, FALSE, 0);
        const uint32_t count = ObjectCount();
        for (uint32_t i = 0; i < count && i < static_cast<uint32_t>(kOwnedSlots); ++i) {
            if (CurrentPetState().ownedItems[i] != 0) {
                ::SendMessageA(List(), LB_ADDSTRING, 0, static_cast<LPARAM>(i));
            }
        }
        ::SendMessageA(List(), WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(List(), nullptr, TRUE);
    }

    HWND list_ = nullptr;  // a child of the panel: gone with it
    BitmapHandle background_;
    ObjectPicture picture_;
};

}  // namespace

void RefreshOwnedList(int32_t objectNumber)
{
    if (auto* panel = OpenUnitOf<OwnedItemsPanel>(kUsePanel)) {
        panel->Refill(objectNumber);
    }
}

PanelUnit* MakeOwnedItemsPanel() { return new (std::nothrow) OwnedItemsPanel; }

}  // namespace care
