// The Photo Album on a real palette device (an 8-bit screen): each photo's
// own colours are realised when it is shown, and it is drawn centred in the
// frame as the screen draws that photo anywhere. (Wine draws on an 8-bit
// screen through a fixed colour cube, so the pixels are compared with the
// same photo drawn straight to the screen, not with its exact colours.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/handles.h"
#include "panel_harness.h"
#include "panels/framework/panel_unit.h"
#include "panels/framework/pictures.h"
#include "photo_files.h"
#include "resources/resource_ids.h"

namespace care::test {
namespace {

class PhotoOnPaletteDevice : public PanelHarness {
protected:
    void SetUp() override
    {
        PanelHarness::SetUp();
        if (!ScreenIsPaletteDevice()) {
            GTEST_FAIL() << "the screen is not a palette device: these tests need an 8-bit display";
        }
        SetText("", "PhotoAlbumDirectory", folder_.Path());
        FreeTheSystemPalette();
    }

    void TearDown() override
    {
        PanelHarness::TearDown();
        FreeTheSystemPalette();  // as it was for the tests that follow
    }

    // A realisation by the foreground window takes over every entry the
    // system does not reserve; one of a single colour leaves them free.
    static void FreeTheSystemPalette()
    {
        HWND window =
            ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ::SetForegroundWindow(window);
        const LOGPALETTE single = {0x300, 1, {{1, 2, 3, 0}}};
        PaletteHandle palette(::CreatePalette(&single));
        RealizePanelPalette(window, palette.Get(), true);
        ::DestroyWindow(window);
    }

    // How many of the photo's colours the system palette lacks.
    static int ColoursMissingFromTheSystemPalette(const PhotoPattern& photo)
    {
        HDC screen = ::GetDC(nullptr);
        PALETTEENTRY system[256];
        ::GetSystemPaletteEntries(screen, 0, 256, system);
        ::ReleaseDC(nullptr, screen);
        int missing = 0;
        for (int i = 0; i < photo.colours; ++i) {
            const uint32_t colour = photo.Colour(i);
            bool found = false;
            for (const PALETTEENTRY& entry : system) {
                const uint32_t rgb = static_cast<uint32_t>(entry.peRed << 16 | entry.peGreen << 8 | entry.peBlue);
                found = found || rgb == colour;
            }
            missing += found ? 0 : 1;
        }
        return missing;
    }

    // The photo file drawn at the top-left corner of a window of its own.
    Pixels DrawnStraight(const std::string& file, const PhotoPattern& photo)
    {
        HWND window = ::CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 700, 400, photo.width, photo.height,
                                        nullptr, nullptr, nullptr, nullptr);
        BitmapHandle picture = LoadFilePicture(file.c_str());
        {
            WindowDc dc(window);
            DrawPicture(dc.Get(), picture.Get(), nullptr, 0, 0, photo.width, photo.height);
        }
        const Pixels pixels = CaptureClient(window);
        ::DestroyWindow(window);
        return pixels;
    }

    // The photo's part of the frame, centred.
    Pixels Shown(const PhotoPattern& photo)
    {
        HWND panel = PanelWindow(kPhotoPanel);
        RECT frame{};
        ::GetWindowRect(::GetDlgItem(panel, IDC_PHOTO_FRAME), &frame);
        ::MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&frame), 2);
        return Crop(CaptureClient(panel), frame.left + (frame.right - frame.left - photo.width) / 2,
                    frame.top + (frame.bottom - frame.top - photo.height) / 2, photo.width, photo.height);
    }

    ScratchFolder folder_;
};

TEST_F(PhotoOnPaletteDevice, EachPhotoRealisesItsOwnColoursAndShowsCentred)
{
    // No colour in common: each photo needs its own palette.
    const PhotoPattern first{90, 70, 110, 0};
    const PhotoPattern second{30, 20, 110, 110};
    const std::string firstFile = folder_.Write("0.bmp", first.File());
    const std::string secondFile = folder_.Write("1.bmp", second.File());
    SetDword("", "MaxPhoto", 1);

    HWND panel = Open(kPhotoPanel);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(ColoursMissingFromTheSystemPalette(first), 0);
    EXPECT_EQ(CountDifferences(Shown(first), DrawnStraight(firstFile, first), {}), 0);

    ::SendMessageA(::GetDlgItem(panel, IDC_PHOTO_NEXT), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(ColoursMissingFromTheSystemPalette(second), 0);
    EXPECT_EQ(CountDifferences(Shown(second), DrawnStraight(secondFile, second), {}), 0);
}

}  // namespace
}  // namespace care::test
