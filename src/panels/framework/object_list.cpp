#include "panels/framework/object_list.h"

#include <algorithm>

#include "catalogue/object_database.h"

namespace care {

namespace {

// Long enough that the changes of a burst (a companion's uses one after the
// other) paint once, short enough not to be seen.
constexpr UINT kHeldPaintingDelay = 20;  // milliseconds
// Restarting the wait costs a round trip to the window manager, so a change
// restarts it only once this much of it has passed: painting then follows
// the last change after between half the delay and all of it.
constexpr DWORD kHeldPaintingRestart = kHeldPaintingDelay / 2;

// While a list's painting is held, HeldListProc stands in for the list's own
// window procedure, which the list's user data holds meanwhile (null
// otherwise). It is read at every message the list gets: a look at the
// window itself costs next to nothing, where a window property costs a round
// trip to the window manager on some platforms.
WNDPROC OwnProcedure(HWND list) { return reinterpret_cast<WNDPROC>(::GetWindowLongPtrA(list, GWLP_USERDATA)); }

void Unhook(HWND list, WNDPROC own)
{
    ::SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
    ::SetWindowLongPtrA(list, GWLP_USERDATA, 0);
}

// Ends the list's hold, if it is held: all of it to be painted, its own
// procedure back, then the one update of its scroll bar that the hold saved
// up, which the list draws at once. The list is already to be painted when
// the hold shows as ended, so whoever waits for that (the panel benchmark)
// then waits for all of the painting.
void ReleaseList(HWND list)
{
    const WNDPROC own = OwnProcedure(list);
    if (own == nullptr) {
        return;
    }
    ::RedrawWindow(list, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
    Unhook(list, own);
    ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
}

// What ends a hold at once: the user's keys and clicks, which show what they
// do, and a request for a picture of the list, which shows it as it is.
bool EndsHold(UINT message)
{
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
           (message >= WM_LBUTTONDOWN && message <= WM_MOUSELAST) || message == WM_NCLBUTTONDOWN ||
           message == WM_PRINT || message == WM_PRINTCLIENT;
}

// The held list's procedure. Told not to redraw, the list leaves its items
// and its scroll bar undrawn at each change, but it would still erase itself
// blank whenever it is to be painted meanwhile: here it keeps what it shows
// instead, until it is painted whole.
LRESULT CALLBACK HeldListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC own = OwnProcedure(list);
    if (own == nullptr) {
        return ::DefWindowProcA(list, message, wParam, lParam);  // not reached: both go together
    }
    if (message == WM_ERASEBKGND) {
        return TRUE;
    }
    if (message == WM_NCDESTROY) {
        Unhook(list, own);
    } else if (EndsHold(message)) {
        ReleaseList(list);
    }
    return ::CallWindowProcA(own, list, message, wParam, lParam);
}

// Holds the list, unless it is held already. Its own WM_SETREDRAW stops its
// painting and its scroll bar's, and leaves it what it is for everyone else:
// a visible, enabled window that the pointer finds and that keeps the focus.
void HoldList(HWND list)
{
    if (OwnProcedure(list) != nullptr) {
        return;
    }
    const LONG_PTR own = ::GetWindowLongPtrA(list, GWLP_WNDPROC);
    if (own == 0) {
        return;  // not held: it paints as it changes
    }
    ::SetWindowLongPtrA(list, GWLP_USERDATA, own);
    ::SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HeldListProc));
    ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
}

// The timer of held painting carries the ids of the list and of the
// description, so that nothing of the panel has to outlive it; the timer
// goes with the panel's window.
UINT_PTR HeldPaintingTimer(int listId, int descriptionId)
{
    return static_cast<UINT_PTR>(MAKELONG(listId, descriptionId));
}

// Paints the picture, the description and a held list.
void CALLBACK PaintHeld(HWND panel, UINT, UINT_PTR timer, DWORD)
{
    ::KillTimer(panel, timer);
    const RECT square = ObjectPicture::Square();
    ::InvalidateRect(panel, &square, TRUE);
    if (const HWND description = ::GetDlgItem(panel, HIWORD(timer))) {
        ::InvalidateRect(description, nullptr, TRUE);
    }
    if (const HWND list = ::GetDlgItem(panel, LOWORD(timer))) {
        ReleaseList(list);
    }
}

const char* Description(int32_t object)
{
    const ObjectRecord* record = FindObject(object);
    return record != nullptr ? record->description : "";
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
    if (!PaintingHeld()) {
        ::SendMessageA(list_, WM_SETREDRAW, FALSE, 0);
    }
    ::SendMessageA(list_, LB_INITSTORAGE, static_cast<WPARAM>(count), 0);  // room for all at once
}

void ObjectList::EndFill() const
{
    if (!PaintingHeld()) {
        ::SendMessageA(list_, WM_SETREDRAW, TRUE, 0);
    }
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

LRESULT ObjectList::AddSorted(int32_t object) const { return ::SendMessageA(list_, LB_ADDSTRING, 0, object); }

void ObjectList::Remove(int index) const { ::SendMessageA(list_, LB_DELETESTRING, static_cast<WPARAM>(index), 0); }

void ObjectList::Clear() const { ::SendMessageA(list_, LB_RESETCONTENT, 0, 0); }

int ObjectList::Count() const { return std::max<int>(static_cast<int>(::SendMessageA(list_, LB_GETCOUNT, 0, 0)), 0); }

int32_t ObjectList::ObjectAt(int index) const
{
    return static_cast<int32_t>(::SendMessageA(list_, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

int32_t ObjectList::SelectedObject() const
{
    const LRESULT index = ::SendMessageA(list_, LB_GETCURSEL, 0, 0);
    return index == LB_ERR ? -1 : ObjectAt(static_cast<int>(index));
}

void ObjectList::Show(int32_t object)
{
    ::SetDlgItemTextA(panel_, descriptionId_, Description(object));
    shown_ = object;
    pictureLater_ = true;
    Picture();
}

// The description's text is set as the window's own, without the immediate
// repaint that the text field makes of a new text; the held painting
// repaints it.
void ObjectList::ShowLater(int32_t object)
{
    if (const HWND description = ::GetDlgItem(panel_, descriptionId_)) {
        ::DefWindowProcA(description, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Description(object)));
    }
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

void ObjectList::HoldPainting(bool holdList)
{
    if (holdList) {
        HoldList(list_);
    }
    const DWORD now = ::GetTickCount();
    if (waitStarted_ && now - waitStart_ < kHeldPaintingRestart) {
        return;  // the wait started a moment ago and still runs
    }
    const UINT_PTR timer = HeldPaintingTimer(::GetDlgCtrlID(list_), descriptionId_);
    waitStarted_ = ::SetTimer(panel_, timer, kHeldPaintingDelay, PaintHeld) != 0;
    waitStart_ = now;
    if (!waitStarted_) {
        PaintHeld(panel_, WM_TIMER, timer, 0);  // no timer: no holding back
    }
}

bool ObjectList::PaintingHeld() const { return ListPaintingHeld(list_); }

void ObjectList::DropHeldPainting() const
{
    if (PaintingHeld()) {
        ::ValidateRect(list_, nullptr);
    }
}

bool ListPaintingHeld(HWND list) { return OwnProcedure(list) != nullptr; }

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
