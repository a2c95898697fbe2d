#include "panels/framework/object_list.h"

#include <algorithm>

#include "catalogue/object_database.h"

namespace care {

void ObjectList::Attach(HWND panel, int listId, int descriptionId)
{
    panel_ = panel;
    list_ = ::GetDlgItem(panel, listId);
    descriptionId_ = descriptionId;
}

void ObjectList::BeginFill(int count) const
{
    ::SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    ::SendMessageA(list_, LB_INITSTORAGE, static_cast<WPARAM>(count), 0);  // room for all at once
}

void ObjectList::EndFill() const
{
    ::SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(list_, nullptr, TRUE);
}

LRESULT ObjectList::AddNamed(const char* name, int32_t object) const
{
    const LRESULT index = ::SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    if (index >= 0) {
        ::SendMessageA(list_, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(object));
    }
    return index;
}

LRESULT ObjectList::Insert(int index, int32_t object) const
{
    return ::SendMessageA(list_, LB_INSERTSTRING, static_cast<WPARAM>(index), object);
}

void ObjectList::Remove(int index) const { ::SendMessageA(list_, LB_DELETESTRING, static_cast<WPARAM>(index), 0); }

int32_t ObjectList::SelectedObject() const
{
    const LRESULT index = ::SendMessageA(list_, LB_GETCURSEL, 0, 0);
    if (index == LB_ERR) {
        return -1;
    }
    return static_cast<int32_t>(::SendMessageA(list_, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void ObjectList::Show(int32_t object)
{
    if (object >= 0) {
        picture_.Load(object);
    } else {
        picture_.Free();
    }
    const ObjectRecord* record = FindObject(object);
    ::SetDlgItemTextA(panel_, descriptionId_, record != nullptr ? record->description : "");
    shown_ = object;
}

// A refill starts with the caret on the first item and the list at its top,
// then selects the item (or nothing), which scrolls it into view. The top
// goes first, so that the list scrolls once at most; should the list show
// less than counted here, the selection still scrolls its item into view as
// it would after a refill.
void ObjectList::SelectAsRefilled(int index) const
{
    const int top = index < 0 ? 0 : TopIndexShowing(index);
    if (::SendMessageA(list_, LB_GETTOPINDEX, 0, 0) != top) {
        ::SendMessageA(list_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    }
    ::SendMessageA(list_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (index < 0) {
        ::SendMessageA(list_, LB_SETCARETINDEX, 0, FALSE);
    }
}

// The top item after selecting index in a list that shows its first item:
// unchanged while the item shows whole, otherwise the one that makes the item
// the last whole row.
int ObjectList::TopIndexShowing(int index) const
{
    RECT client{};
    ::GetClientRect(list_, &client);
    const auto itemHeight = static_cast<int>(::SendMessageA(list_, LB_GETITEMHEIGHT, 0, 0));
    const int rows = itemHeight > 0 ? std::max<int>((client.bottom - client.top) / itemHeight, 1) : 1;
    return index < rows ? 0 : index - rows + 1;
}

}  // namespace care
