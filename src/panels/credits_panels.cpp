// The two small fixed pictures: the Credits, and the partner panel that
// offers to open the partner's web site.
#include <windows.h>

#include <new>

#include "base/handles.h"
#include "panels/framework/late_bound.h"
#include "panels/framework/panel_unit.h"
#include "panels/framework/pictures.h"
#include "panels/panel_units.h"
#include "resources/resource_ids.h"
#include "settings/settings_store.h"

namespace care {

namespace {

constexpr SIZE kOkSize = {26, 24};
constexpr SIZE kCancelSize = {65, 24};

constexpr ControlPlace kPartnerControls[] = {
    {IDOK, 47, 105, kOkSize.cx, kOkSize.cy},
    {IDCANCEL, 88, 105, kCancelSize.cx, kCancelSize.cy},
};

// Two faces each: released, pressed.
constexpr int kOkFaceIds[] = {IDB_OK_NORMAL, IDB_OK_PRESSED};
constexpr int kCancelFaceIds[] = {IDB_CANCEL_NORMAL, IDB_CANCEL_PRESSED};

// No controls and no commands: Escape, which the dialog manager turns into
// Cancel, leaves it open.
class CreditsPanel final : public PanelUnit {
public:
    INT_PTR Initialise() override
    {
        SizeAndPlace({});
        picture_ = LoadResourcePicture(IDB_CREDITS_BACKGROUND);
        AdoptPalette(picture_.Get());
        return TRUE;
    }

    bool EraseBackground(HDC dc) override
    {
        PaintBackground(dc, picture_.Get());
        return true;
    }

    void ReleasePictures() override { picture_.Reset(); }

private:
    BitmapHandle picture_;
};

class LuminaryPanel final : public PanelUnit {
public:
    INT_PTR Initialise() override
    {
        SizeAndPlace(kPartnerControls);
        picture_ = LoadResourcePicture(IDB_LUMINARY_BACKGROUND);
        okFaces_.Load(kOkFaceIds, kOkSize);
        cancelFaces_.Load(kCancelFaceIds, kCancelSize);
        AdoptPalette(picture_.Get());
        return TRUE;
    }

    bool EraseBackground(HDC dc) override
    {
        PaintBackground(dc, picture_.Get());
        return true;
    }

    bool DrawItem(const DRAWITEMSTRUCT& item) override
    {
        if (item.CtlID != IDOK && item.CtlID != IDCANCEL) {
            return false;
        }
        DrawButton(item, item.CtlID == IDOK ? okFaces_ : cancelFaces_, TwoFaceIndex(item.itemState));
        return true;
    }

    // Both close the panel, by a posted WM_CLOSE so that it goes only after
    // the command has been handled; OK first has the shell open the site.
    bool Command(int id, int, HWND) override
    {
        if (id != IDOK && id != IDCANCEL) {
            return false;
        }
        if (id == IDOK && !AliveAfter(OpenPartnerSite)) {
            return true;  // closed while the shell opened the site
        }
        ::PostMessageA(Window(), WM_CLOSE, 0, 0);
        return true;
    }

    void ReleasePictures() override
    {
        okFaces_.Release();
        cancelFaces_.Release();
        picture_.Reset();
    }

private:
    // The address goes to the shell as the installer wrote it; with none
    // stored there is nothing to open.
    static void OpenPartnerSite()
    {
        const char* site = GetPartnerSite();
        if (site == nullptr || site[0] == '\0') {
            return;
        }
        ShellExecuteLate(PanelOwner(), "open", site, nullptr, nullptr, SW_SHOW);
    }

    BitmapHandle picture_;
    PictureSet okFaces_;
    PictureSet cancelFaces_;
};

}  // namespace

std::unique_ptr<PanelUnit> MakeCreditsPanel() { return MakeUnit<CreditsPanel>(); }
std::unique_ptr<PanelUnit> MakeLuminaryPanel() { return MakeUnit<LuminaryPanel>(); }

}  // namespace care
