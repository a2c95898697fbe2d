#include "panels/photo_album_panel.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "base/handles.h"
#include "panels/framework/panel_unit.h"
#include "panels/framework/pictures.h"
#include "resources/resource_ids.h"
#include "settings/settings_store.h"

namespace care {

namespace {

// PhotoAlbumDirectory followed directly by the number and ".bmp". None when
// the setting is absent or the name would not fit: a cut name could be some
// other file.
BitmapHandle LoadPhoto(int32_t number)
{
    const char* directory = GetPhotoAlbumDirectory();
    if (directory == nullptr) {
        return {};
    }
    char path[MAX_PATH];
    const int length = std::snprintf(path, sizeof(path), "%s%d.bmp", directory, static_cast<int>(number));
    if (length < 0 || length >= static_cast<int>(sizeof(path))) {
        return {};
    }
    return LoadFilePicture(path);
}

class PhotoAlbumPanel final : public PanelUnit {
public:
    INT_PTR Initialise() override
    {
        initialFrame_ = OuterSize(Frame());
        number_ = 0;
        last_ = static_cast<int32_t>(GetMaxPhoto());
        ShowPhoto();
        Place();  // measured after fitting to the first photo
        EnableButtons();
        return TRUE;
    }

    // Drawn over the dialog's own background, unscaled, centred in the frame.
    bool Paint() override
    {
        PaintScope paint(Window());
        if (paint.Dc() == nullptr) {
            return true;
        }
        const SIZE size = PictureSize(photo_.Get());
        const POINT at = PhotoOrigin(FrameRect(), size);
        SelectedPalette windowPalette(paint.Dc(), Palette());
        DrawPicture(paint.Dc(), photo_.Get(), Palette(), at.x, at.y, size.cx, size.cy);
        return true;
    }

    bool Command(int id, int, HWND) override
    {
        if (id != IDC_PHOTO_NEXT && id != IDC_PHOTO_PREVIOUS) {
            return false;
        }
        number_ = StepPhotoNumber(number_, id == IDC_PHOTO_NEXT ? 1 : -1);
        ShowPhoto();
        ::InvalidateRect(Window(), nullptr, TRUE);
        EnableButtons();
        return true;
    }

private:
    HWND Frame() const { return ::GetDlgItem(Window(), IDC_PHOTO_FRAME); }

    // The frame's rectangle in client coordinates.
    RECT FrameRect() const
    {
        RECT rect{};
        ::GetWindowRect(Frame(), &rect);
        POINT corner = {rect.left, rect.top};
        ::ScreenToClient(Window(), &corner);
        return {corner.x, corner.y, corner.x + rect.right - rect.left, corner.y + rect.bottom - rect.top};
    }

    // A missing photo leaves none: 0 x 0, the halftone palette, the frame
    // and the panel back at their template sizes.
    void ShowPhoto()
    {
        photo_.Reset();
        photo_ = LoadPhoto(number_);
        AdoptPalette(photo_.Get());
        const PhotoFit fit =
            FitToPhoto(initialFrame_, OuterSize(Frame()), OuterSize(Window()), PictureSize(photo_.Get()));
        // Grows right and down from where it is; not clamped into the work
        // area until the next display change.
        ::SetWindowPos(Window(), nullptr, 0, 0, fit.panel.width, fit.panel.height, SWP_NOMOVE | SWP_NOZORDER);
        ::SetWindowPos(Frame(), nullptr, 0, 0, fit.frame.width, fit.frame.height, SWP_NOMOVE | SWP_NOZORDER);
    }

    // Tests of inequality: with a negative last number ">>" never disables.
    void EnableButtons()
    {
        EnableItem(IDC_PHOTO_PREVIOUS, number_ != 0);
        EnableItem(IDC_PHOTO_NEXT, number_ != last_);
    }

    AreaSize initialFrame_{};
    int32_t number_ = 0;
    int32_t last_ = 0;
    BitmapHandle photo_;
};

}  // namespace

PhotoFit FitToPhoto(AreaSize initialFrame, AreaSize frame, AreaSize panel, SIZE photo)
{
    const AreaSize target = {std::max<int32_t>(initialFrame.width, photo.cx),
                             std::max<int32_t>(initialFrame.height, photo.cy)};
    return {target, {panel.width + target.width - frame.width, panel.height + target.height - frame.height}};
}

POINT PhotoOrigin(const RECT& frame, SIZE photo)
{
    return {frame.left + (frame.right - frame.left - photo.cx) / 2,
            frame.top + (frame.bottom - frame.top - photo.cy) / 2};
}

int32_t StepPhotoNumber(int32_t number, int step)
{
    const int64_t next = static_cast<int64_t>(number) + step;
    return static_cast<int32_t>(
        std::clamp<int64_t>(next, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

std::unique_ptr<PanelUnit> MakePhotoAlbumPanel() { return MakeUnit<PhotoAlbumPanel>(); }

}  // namespace care
