#include "panels/owned_items_panel.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "catalogue/object_database.h"
#include "panels/framework/object_list.h"
#include "panels/framework/panel_unit.h"
#include "panels/framework/system_font.h"
#include "resources/resource_ids.h"
#include "state/pet_state.h"

namespace care {

namespace {

constexpr ControlPlace kControls[] = {
    {IDC_OWNED_ITEMS_LIST, 34, 30, 93, 190},
    {IDC_OWNED_ITEMS_DESCRIPTION, 190, 158, 83, 69},
};
constexpr int kNameIndent = 18;

const char* DisplayName(int32_t object)
{
    const ObjectRecord* record = FindObject(object);
    return record != nullptr ? record->displayName : "";
}

int32_t OwnedCount(int32_t object)
{
    return object >= 0 && object < kOwnedSlots ? CurrentPetState().ownedItems[object] : 0;
}

// The list's order: by display name ignoring case, as the list itself
// compares. Objects whose names are equal ignoring case are ordered by
// number here only so that sorting gives one answer: the list orders them
// itself (SortForList).
bool ListsBefore(int32_t first, int32_t second)
{
    const int order = ::lstrcmpiA(DisplayName(first), DisplayName(second));
    return order != 0 ? order < 0 : first < second;
}

// Listed while its count is not 0 and it is a catalogue object that has a
// count slot.
bool Listable(int32_t object)
{
    return object >= 0 && static_cast<uint32_t>(object) < std::min<uint32_t>(ObjectCount(), kOwnedSlots) &&
           OwnedCount(object) != 0;
}

// An object with the start of its name's sort key: sorting by these bytes
// orders as the comparison above does, without its cost at every step.
constexpr int kSortKeyBytes = 60;
struct KeyedObject {
    int32_t object;
    int keyLength;  // 0: no key, every comparison goes to the names
    unsigned char key[kSortKeyBytes];
};

bool KeyedBefore(const KeyedObject& first, const KeyedObject& second)
{
    const int common = std::min(first.keyLength, second.keyLength);
    const int order = common > 0 ? std::memcmp(first.key, second.key, static_cast<size_t>(common)) : 0;
    return order != 0 ? order < 0 : ListsBefore(first.object, second.object);
}

bool SameName(int32_t first, int32_t second) { return ::lstrcmpiA(DisplayName(first), DisplayName(second)) == 0; }

// Whether objects are in the order of ListsBefore, and whether two of them
// have names equal ignoring case.
enum class Order { Unsorted, Sorted, SortedWithEqualNames };
Order CheckOrder(const int32_t* objects, int count)
{
    bool equalNames = false;
    for (int i = 1; i < count; ++i) {
        const int order = ::lstrcmpiA(DisplayName(objects[i - 1]), DisplayName(objects[i]));
        if (order > 0 || (order == 0 && objects[i - 1] > objects[i])) {
            return Order::Unsorted;
        }
        equalNames = equalNames || order == 0;
    }
    return equalNames ? Order::SortedWithEqualNames : Order::Sorted;
}

// Sorts objects into the list's order, and says whether two of them have
// names equal ignoring case: their order is then not this one but the list's
// own, which follows from where its search among the items it holds places
// each one as it arrives. Some thousand comparisons of names for a long list
// cost milliseconds, so the names' sort keys are made once and compared as
// bytes; the result is then checked pair by pair with the list's own
// comparison and sorted by that instead should they disagree.
bool SortForList(int32_t* objects, int count)
{
    std::unique_ptr<KeyedObject[]> keyed(new (std::nothrow) KeyedObject[static_cast<size_t>(count)]);
    if (keyed) {
        for (int i = 0; i < count; ++i) {
            KeyedObject& entry = keyed[i];
            entry.object = objects[i];
            entry.keyLength =
                ::LCMapStringA(::GetThreadLocale(), LCMAP_SORTKEY | NORM_IGNORECASE, DisplayName(objects[i]), -1,
                               reinterpret_cast<char*>(entry.key), kSortKeyBytes);
        }
        std::sort(keyed.get(), keyed.get() + count, KeyedBefore);
        for (int i = 0; i < count; ++i) {
            objects[i] = keyed[i].object;
        }
    }
    Order order = CheckOrder(objects, count);
    if (order == Order::Unsorted) {
        std::sort(objects, objects + count, ListsBefore);
        order = CheckOrder(objects, count);
    }
    return order == Order::SortedWithEqualNames;
}

class OwnedItemsPanel final : public PanelUnit {
public:
    INT_PTR Initialise() override
    {
        objects_.Attach(Window(), IDC_OWNED_ITEMS_LIST, IDC_OWNED_ITEMS_DESCRIPTION);
        SizeAndPlace(kControls);
        FillList();
        if (listedCount_ > 0) {
            ::SendMessageA(objects_.Handle(), LB_SETCURSEL, 0, 0);
            objects_.Show(listed_[0]);
        }
        // The pet program hears the selection before the background and the
        // palette are made (the framework's, when this returns); what runs
        // while it is told may close the panel.
        NotifyPetProgram(listedCount_ > 0 ? listed_[0] : -1);
        // Open: the list, the first tab stop, takes the focus; closed:
        // nothing to give it to.
        return IsOpen() ? TRUE : FALSE;
    }

    bool EraseBackground(HDC dc) override
    {
        PaintBackground(dc, objects_.Picture());
        return true;
    }

    bool Command(int id, int code, HWND) override
    {
        if (id != IDC_OWNED_ITEMS_LIST || code != LBN_SELCHANGE) {
            return false;
        }
        const LRESULT index = ::SendMessageA(objects_.Handle(), LB_GETCURSEL, 0, 0);
        if (index < 0 || index >= listedCount_) {
            return true;
        }
        const int32_t object = listed_[index];
        objects_.Show(object);
        ::InvalidateRect(Window(), nullptr, TRUE);
        NotifyPetProgram(object);  // may close the panel (see IsOpen)
        return true;
    }

    bool MeasureItem(MEASUREITEMSTRUCT& item) override
    {
        if (item.CtlID != IDC_OWNED_ITEMS_LIST) {
            return false;
        }
        item.itemHeight = static_cast<UINT>(SystemFontAscent());
        return true;
    }

    // By display name, ignoring case.
    int CompareItem(const COMPAREITEMSTRUCT& item) override
    {
        if (item.CtlID != IDC_OWNED_ITEMS_LIST) {
            return 0;
        }
        const int order = ::lstrcmpiA(DisplayName(static_cast<int32_t>(item.itemData1)),
                                      DisplayName(static_cast<int32_t>(item.itemData2)));
        return (order > 0) - (order < 0);
    }

    bool DrawItem(const DRAWITEMSTRUCT& item) override
    {
        if (item.CtlID != IDC_OWNED_ITEMS_LIST) {
            return false;
        }
        if (objects_.PaintingHeld()) {
            return true;  // the caret moving meanwhile: drawn when the list is painted whole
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

    // After the object's count changed: the list ends exactly as a refill
    // from scratch leaves it (the same items in the same order; the object
    // selected if listed, nothing otherwise; the caret on it, or on the
    // first item; scrolled as selecting it scrolls a list that starts at
    // its top), but only the object's own item is added or removed. A count
    // that stays other than 0 changes no item, only how it is drawn. What
    // costs more than the change (the scroll bar's redraw, the picture's
    // loading) waits for the end of a burst of changes, so that a companion
    // using objects one after the other does not wait for it each time.
    void Refresh(int32_t object)
    {
        const HWND list = objects_.Handle();
        int index = ListedIndex(object);
        const bool comes = Listable(object) && index < 0;
        const bool goes = !Listable(object) && index >= 0;
        // Where names equal ignoring case are listed, the list's own sort
        // decides the whole order again: the list is filled again as at
        // opening.
        const bool refill = (comes || goes) && (equalNames_ || (comes && NamedAsANeighbour(object)));
        // The scroll bar changes when an item comes or goes or the list
        // scrolls.
        const bool holdList = comes || goes || objects_.SelectingScrolls(index);
        const int32_t selected = Listable(object) ? object : -1;
        if (holdList || selected != objects_.Shown()) {
            objects_.HoldPainting(holdList);
        }
        ::LockWindowUpdate(list);
        if (refill) {
            objects_.Clear();
            CollectOwned();
            FillInCatalogueOrder();
            index = ListedIndex(object);
        } else if (comes) {
            index = InsertItem(object);
        } else if (goes) {
            RemoveItem(index);
            index = -1;
        }
        objects_.SelectAsRefilled(index);
        ::LockWindowUpdate(nullptr);
        // A held list is painted whole when its hold ends. Otherwise the list
        // repaints what a new selection changes; the object's own item shows
        // its count, which changed in any case. With nothing selected the
        // caret moves to the first item, which not every platform repaints:
        // then the whole list.
        if (holdList) {
            objects_.DropHeldPainting();
        } else {
            RECT item{};
            if (index < 0 || ::SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(index),
                                            reinterpret_cast<LPARAM>(&item)) == LB_ERR) {
                ::InvalidateRect(list, nullptr, TRUE);
            } else {
                ::InvalidateRect(list, &item, TRUE);
            }
        }
        const int32_t shown = index >= 0 ? object : -1;
        if (shown != objects_.Shown()) {
            objects_.ShowLater(shown);
        }
    }

private:
    int ListedIndex(int32_t object) const
    {
        const int32_t* found = std::find(listed_, listed_ + listedCount_, object);
        return found != listed_ + listedCount_ ? static_cast<int>(found - listed_) : -1;
    }

    // Every catalogue object with a count other than 0, sorted here and
    // added in order at the end: the list, sorted as it is, would otherwise
    // ask for a comparison message at every step of every insertion. Names
    // equal ignoring case leave the order to the list: then it sorts. The
    // list redraws once at the end: not every platform holds back a locked
    // list's repaint at each insertion.
    void FillList()
    {
        CollectOwned();
        equalNames_ = SortForList(listed_, listedCount_);
        if (equalNames_) {
            std::sort(listed_, listed_ + listedCount_);  // back to catalogue order
            FillInCatalogueOrder();
            return;
        }
        objects_.Fill(listedCount_, [this](int i) {
            if (objects_.Insert(-1, listed_[i]) < 0) {
                listedCount_ = i;  // the list is full: it holds what it took
                return false;
            }
            return true;
        });
    }

    // Every catalogue object with a count other than 0, in catalogue order.
    void CollectOwned()
    {
        listedCount_ = 0;
        const uint32_t count = std::min<uint32_t>(ObjectCount(), kOwnedSlots);
        for (uint32_t i = 0; i < count; ++i) {
            if (CurrentPetState().ownedItems[i] != 0) {
                listed_[listedCount_++] = static_cast<int32_t>(i);
            }
        }
    }

    // The objects collected, added in catalogue order to the empty list,
    // which places each one by its own sort, as it places the items of a
    // refill from scratch; their order is then read back from it. For lists
    // with names equal ignoring case, whose order only the list can tell.
    void FillInCatalogueOrder()
    {
        objects_.Fill(listedCount_, [this](int i) { return objects_.AddSorted(listed_[i]) >= 0; });
        listedCount_ = std::min(objects_.Count(), kOwnedSlots);
        for (int i = 0; i < listedCount_; ++i) {
            listed_[i] = objects_.ObjectAt(i);
        }
        equalNames_ = false;
        for (int i = 1; i < listedCount_; ++i) {
            equalNames_ = equalNames_ || SameName(listed_[i - 1], listed_[i]);
        }
    }

    // Whether the object's name equals, ignoring case, that of an object
    // beside its place in a list without equal names.
    bool NamedAsANeighbour(int32_t object) const
    {
        const int place = InsertionPlace(object);
        return (place > 0 && SameName(listed_[place - 1], object)) ||
               (place < listedCount_ && SameName(listed_[place], object));
    }

    // Where the object goes in the list's order.
    int InsertionPlace(int32_t object) const
    {
        return static_cast<int>(std::upper_bound(listed_, listed_ + listedCount_, object, ListsBefore) - listed_);
    }

    // At its place in the order; its index, or -1 when the list took nothing.
    int InsertItem(int32_t object)
    {
        const int index = InsertionPlace(object);
        if (listedCount_ == kOwnedSlots || objects_.Insert(index, object) != index) {
            return -1;
        }
        std::copy_backward(listed_ + index, listed_ + listedCount_, listed_ + listedCount_ + 1);
        listed_[index] = object;
        ++listedCount_;
        return index;
    }

    void RemoveItem(int index)
    {
        objects_.Remove(index);
        std::copy(listed_ + index + 1, listed_ + listedCount_, listed_ + index);
        --listedCount_;
    }

    ObjectList objects_;
    int32_t listed_[kOwnedSlots] = {};  // the list's objects, in its order
    int listedCount_ = 0;
    bool equalNames_ = false;  // two listed objects have names equal ignoring case
};

}  // namespace

void RefreshOwnedList(int32_t objectNumber)
{
    if (auto* panel = OpenUnitOf<OwnedItemsPanel>(kOwnedItemsPanel)) {
        const UnitHold hold(panel);
        panel->Refresh(objectNumber);
    }
}

std::unique_ptr<PanelUnit> MakeOwnedItemsPanel() { return MakeUnit<OwnedItemsPanel>(); }

}  // namespace care
