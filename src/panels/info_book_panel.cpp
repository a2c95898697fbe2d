// The Info Book: two full-panel page pictures and two picture buttons that
// turn from one to the other. The pages take turns as the background, so the
// book paints its own, and its size and palette come from the first page
// before it is placed.
#include <windows.h>

#include "base/handles.h"
#include "panels/framework/panel_unit.h"
#include "panels/framework/pictures.h"
#include "resources/resource_ids.h"

namespace care {

namespace {

constexpr int kPageCount = 2;
constexpr int kNextSide = 105;
constexpr int kPreviousSide = 99;

constexpr ControlPlace kControls[] = {
    {IDC_INFO_NEXT, 458, 103, kNextSide, kNextSide},
    {IDC_INFO_PREVIOUS, 6, 329, kPreviousSide, kPreviousSide},
};

constexpr int kPageIds[kPageCount] = {IDB_INFO_PAGE_0, IDB_INFO_PAGE_1};
// Face order: normal, pressed, focused, focused and pressed, disabled.
constexpr int kNextFaceIds[] = {IDB_NEXT_NORMAL, IDB_NEXT_PRESSED, IDB_NEXT_FOCUSED, IDB_NEXT_FOCUSED_PRESSED,
                                IDB_NEXT_DISABLED};
constexpr int kPreviousFaceIds[] = {IDB_PREVIOUS_NORMAL, IDB_PREVIOUS_PRESSED, IDB_PREVIOUS_FOCUSED,
                                    IDB_PREVIOUS_FOCUSED_PRESSED, IDB_PREVIOUS_DISABLED};

class InfoBookPanel final : public PanelUnit {
public:
    INT_PTR Initialise() override
    {
        for (int page = 0; page < kPageCount; ++page) {
            pages_[page] = LoadResourcePicture(kPageIds[page]);
        }
        nextFaces_.Load(kNextFaceIds, {kNextSide, kNextSide});
        previousFaces_.Load(kPreviousFaceIds, {kPreviousSide, kPreviousSide});
        AdoptPalette(pages_[0].Get());
        SizeAndPlace(kControls);
        page_ = 0;
        EnableButtons();
        return TRUE;
    }

    bool EraseBackground(HDC dc) override
    {
        PaintBackground(dc, pages_[page_].Get());
        return true;
    }

    bool DrawItem(const DRAWITEMSTRUCT& item) override
    {
        if (item.CtlID == IDC_INFO_NEXT) {
            DrawButton(item, nextFaces_, ButtonFaceIndex(item.itemState));
            return true;
        }
        if (item.CtlID == IDC_INFO_PREVIOUS) {
            DrawButton(item, previousFaces_, ButtonFaceIndex(item.itemState));
            return true;
        }
        return false;
    }

    bool Command(int id, int, HWND) override
    {
        if (id != IDC_INFO_NEXT && id != IDC_INFO_PREVIOUS) {
            return false;
        }
        // The buttons' enabling keeps clicks on the book; a command posted
        // from elsewhere must not turn past its covers either.
        const int page = page_ + (id == IDC_INFO_NEXT ? 1 : -1);
        if (page < 0 || page >= kPageCount) {
            return true;
        }
        page_ = page;
        ::InvalidateRect(Window(), nullptr, TRUE);
        EnableButtons();
        return true;
    }

private:
    void EnableButtons()
    {
        EnableItem(IDC_INFO_PREVIOUS, page_ != 0);
        EnableItem(IDC_INFO_NEXT, page_ != kPageCount - 1);
    }

    BitmapHandle pages_[kPageCount];
    PictureSet nextFaces_;
    PictureSet previousFaces_;
    int page_ = 0;
};

}  // namespace

std::unique_ptr<PanelUnit> MakeInfoBookPanel() { return MakeUnit<InfoBookPanel>(); }

}  // namespace care
