// The list of catalogue objects beside the selected object's picture and
// description, as the Shop and the Owned Items panel show it: each item
// carries its object number as its data.
#pragma once

#include <windows.h>

#include <cstdint>

#include "panels/framework/pictures.h"

namespace care {

class ObjectList {
public:
    // At opening, before anything else touches the list: the list is looked
    // up once, since every lookup of a child by its id is a round trip to the
    // window manager on some platforms, and a fill makes one per item.
    void Attach(HWND panel, int listId, int descriptionId);
    HWND Handle() const { return list_; }

    // Adds count items, add(i) adding the i-th and returning false to stop.
    // The list redraws once at the end, not at every insertion; a list whose
    // painting is held redraws when the hold ends.
    template <typename AddItem>
    void Fill(int count, AddItem&& add)
    {
        BeginFill(count);
        for (int i = 0; i < count && add(i); ++i) {
        }
        EndFill();
    }
    // An item with a text at the end of a list of strings; its index, or
    // negative when the list took nothing.
    LRESULT AddNamed(const char* name, int32_t object) const;
    // An item at index (-1: the end) of a list that draws its items; its
    // index, or negative when the list took nothing.
    LRESULT Insert(int index, int32_t object) const;
    // An item of a sorted list that draws its items, placed by the list's own
    // sort (it asks its panel to compare); its index, or negative when the
    // list took nothing.
    LRESULT AddSorted(int32_t object) const;
    void Remove(int index) const;
    void Clear() const;
    int Count() const;
    int32_t ObjectAt(int index) const;

    // Always from the item's data, never from its position; -1 when nothing
    // is selected.
    int32_t SelectedObject() const;
    // The object's picture and description, or none for -1. The picture
    // shows only through the panel's erase step: the caller repaints.
    void Show(int32_t object);
    // The same while painting is held (HoldPainting): the picture is loaded
    // when the panel next paints it, which is when held painting resumes,
    // since loading it costs more than the change that calls for it and
    // only painting shows it. The description's text changes at once, and
    // is painted with the rest.
    void ShowLater(int32_t object);
    int32_t Shown() const { return shown_; }
    // For the erase step; loads a picture shown later.
    const ObjectPicture* Picture();

    // Selects index (-1: nothing) as a refill from scratch would leave the
    // list: the caret on it, or on the first item, and scrolled as selecting
    // it scrolls a list that starts at its top.
    void SelectAsRefilled(int index) const;
    // Whether selecting index (-1: nothing) as a refill would scroll the list.
    bool SelectingScrolls(int index) const;

    // Leaves the list and the picture on screen as they are until a moment
    // after the last of a burst of changes, then paints them whole, the
    // list's scroll bar with it. Redrawing the scroll bar at every change
    // costs more than all the changes (the platform draws it at once,
    // themed), and whoever made the change waits for it. The list keeps its
    // items, selection and scroll position all along, and stays a visible,
    // enabled window that the pointer finds and that keeps the focus; only
    // painting waits, and the user's keys and clicks on the list end the
    // wait. Without holdList, only the picture waits.
    void HoldPainting(bool holdList);
    // Whether the list is held: its items are then drawn when it is painted
    // whole, and not before.
    bool PaintingHeld() const;
    // What changes of a held list left to be painted is dropped rather than
    // painted for nothing meanwhile: all of it is painted when the hold ends.
    void DropHeldPainting() const;

private:
    void BeginFill(int count) const;
    void EndFill() const;
    int TopAfterSelecting(int index) const;

    HWND panel_ = nullptr;
    HWND list_ = nullptr;  // a child of the panel: gone with it
    int descriptionId_ = 0;
    ObjectPicture picture_;
    int32_t shown_ = -1;         // the object whose picture and description show
    bool pictureLater_ = false;  // shown_'s picture is still to be loaded
    bool waitStarted_ = false;   // HoldPainting has started a wait, at waitStart_
    DWORD waitStart_ = 0;
};

// Whether the list's painting is held now (ObjectList::HoldPainting); also
// for a list of another process.
bool ListPaintingHeld(HWND list);

}  // namespace care
