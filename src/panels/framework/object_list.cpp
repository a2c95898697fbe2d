#include "panels/framework/object_list.h"

#include <algorithm>

#include "catalogue/object_database.h"

namespace care {

namespace {

// Long enough that the changes of a burst (a companion's uses one after the
// other) paint once, short enough not to be seen.
constexpr UINT kHeldPaintingDelay = 20;  // milliseconds

// Shows a held list again and paints it whole, and the picture. The timer
// carries the list's control id, so nothing of the panel has to outlive it;
// the timer goes with the panel's window.
void CALLBACK PaintHeld(HWND panel, UINT, UINT_PTR listId, DWORD)
{
    ::KillTimer(panel, listId);
    const HWND list = ::GetDlgItem(panel, static_cast<int>(listId));
    if (list != nullptr && (::GetWindowLongA(list, GWL_STYLE) & WS_VISIBLE) == 0) {
        ::DefWindowProcA(list, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(list, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE);
    }
    const RECT square = ObjectPicture::Square();
    ::InvalidateRect(panel, &square, TRUE);
}

}  // namespace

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
    ShowLater(object);
    Picture();
}

void ObjectList::ShowLater(int32_t object)
{
    const ObjectRecord* record = FindObject(object);
    ::SetDlgItemTextA(panel_, descriptionId_, record != nullptr ? record->description : "");
    shown_ = object;
    pictureLater_ = true;
}

const ObjectPicture* ObjectList::Picture()
{
    if (pictureLater_) {
        pictureLater_ = false;
        if (shown_ >= 0) {
            picture_.Load(shown_);
        } else {
            picture_.Free();
        }
    }
    return &picture_;
}

// A refill starts with the caret on the first item and the list at its top,
// then selects the item (or nothing), which scrolls it into view. The top
// goes first, so that the list scrolls once at most; should the list show
// less than counted here, the selection still scrolls its item into view as
// it would after a refill.
void ObjectList::SelectAsRefilled(int index) const
{
    const int top = TopAfterSelecting(index);
    if (::SendMessageA(list_, LB_GETTOPINDEX, 0, 0) != top) {
        ::SendMessageA(list_, LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
    }
    ::SendMessageA(list_, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    if (index < 0) {
        ::SendMessageA(list_, LB_SETCARETINDEX, 0, FALSE);
    }
}

bool ObjectList::SelectingScrolls(int index) const
{
    return ::SendMessageA(list_, LB_GETTOPINDEX, 0, 0) != TopAfterSelecting(index);
}

// The list's own WM_SETREDRAW stops its painting but not its scroll bar's,
// and blanks the list should it be painted meanwhile; the window's is what
// holds everything back: the list no longer counts as visible (it is not
// hidden, nothing under it is uncovered), and so draws nothing. Each change
// restarts the wait.
void ObjectList::HoldPainting(bool holdList) const
{
    const int listId = ::GetDlgCtrlID(list_);
    if (holdList && (::GetWindowLongA(list_, GWL_STYLE) & WS_VISIBLE) != 0) {
        ::DefWindowProcA(list_, WM_SETREDRAW, FALSE, 0);
    }
    if (::SetTimer(panel_, static_cast<UINT_PTR>(listId), kHeldPaintingDelay, PaintHeld) == 0) {
        PaintHeld(panel_, WM_TIMER, static_cast<UINT_PTR>(listId), 0);  // no timer: no holding back
    }
}

// The top item after selecting index (-1: nothing) in a list that shows its
// first item: unchanged while the item shows whole, otherwise the one that
// makes the item the last whole row.
int ObjectList::TopAfterSelecting(int index) const
{
    if (index < 0) {
        return 0;
    }
    RECT client{};
    ::GetClientRect(list_, &client);
    const auto itemHeight = static_cast<int>(::SendMessageA(list_, LB_GETITEMHEIGHT, 0, 0));
    const int rows = itemHeight > 0 ? std::max<int>((client.bottom - client.top) / itemHeight, 1) : 1;
    return index < rows ? 0 : index - rows + 1;
}

}  // namespace care
