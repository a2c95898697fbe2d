// The partner panel: the partner's logo as its background, and OK, which has
// the shell open the partner's web site, and Cancel, as two-face picture
// buttons that both close it.
#include <windows.h>

#include "panels/framework/late_bound.h"
#include "panels/framework/panel_unit.h"
#include "panels/framework/pictures.h"
#include "resources/resource_ids.h"
#include "settings/settings_store.h"

namespace care {

namespace {

constexpr SIZE kOkSize = {26, 24};
constexpr SIZE kCancelSize = {65, 24};

constexpr ControlPlace kControls[] = {
    {IDOK, 47, 105, kOkSize.cx, kOkSize.cy},
    {IDCANCEL, 88, 105, kCancelSize.cx, kCancelSize.cy},
};

// Two faces each: released, pressed.
constexpr int kOkFaceIds[] = {IDB_OK_NORMAL, IDB_OK_PRESSED};
constexpr int kCancelFaceIds[] = {IDB_CANCEL_NORMAL, IDB_CANCEL_PRESSED};

// The address goes to the shell as the installer wrote it; with none stored
// there is nothing to open.
void OpenPartnerSite()
{
    const char* site = GetPartnerSite();
    if (site == nullptr || site[0] == '\0') {
        return;
    }
    ShellExecuteLate(PanelOwner(), "open", site, nullptr, nullptr, SW_SHOW);
}

class LuminaryPanel final : public PanelUnit {
public:
    INT_PTR Initialise() override
    {
        SizeAndPlace(kControls);
        okFaces_.Load(kOkFaceIds, kOkSize);
        cancelFaces_.Load(kCancelFaceIds, kCancelSize);
        return TRUE;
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
        if (id == IDOK) {
            OpenPartnerSite();
            if (!IsOpen()) {
                return true;  // closed while the shell opened the site
            }
        }
        ::PostMessageA(Window(), WM_CLOSE, 0, 0);
        return true;
    }

private:
    PictureSet okFaces_;
    PictureSet cancelFaces_;
};

}  // namespace

std::unique_ptr<PanelUnit> MakeLuminaryPanel() { return MakeUnit<LuminaryPanel>(); }

}  // namespace care
