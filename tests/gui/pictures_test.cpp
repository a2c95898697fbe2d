// What every panel shares for drawing: face choice, object pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "panel_harness.h"
#include "panels/framework/pictures.h"
#include "photo_files.h"
#include "settings/settings_store.h"

namespace care::test {
namespace {

// Checks the drawing helpers that panels share: the mapping from owner-draw state bits to a button
// face, and the loading, drawing and freeing of an object's picture. The face test is a plain
// table run through two functions. The picture tests use a fixture that makes an Images folder and
// stores its parent as LocalRoot, so that a picture number leads to a file there. They write
// bitmaps into it, load by number, and look at Loaded or at the drawn pixels.
TEST(ButtonFaces, IndexForEachDrawingState)
{
    struct {
        UINT state;
        // Disabled wins over the other bits and gives 4. Otherwise focus adds 2 and selected adds
        // 1, so both together give 3.
        int five;
        // Only ODS_SELECTED counts here, even on a disabled button.
        int two;
    } const cases[] = {
        {0, 0, 0},
        {ODS_SELECTED, 1, 1},
        {ODS_FOCUS, 2, 0},
        {ODS_FOCUS | ODS_SELECTED, 3, 1},
        {ODS_DISABLED, 4, 0},
        {ODS_DISABLED | ODS_FOCUS, 4, 0},
        {ODS_DISABLED | ODS_FOCUS | ODS_SELECTED, 4, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ButtonFaceIndex(c.state), c.five) << c.state;
        EXPECT_EQ(TwoFaceIndex(c.state), c.two) << c.state;
    }
}

class ObjectPictures : public ScratchRegistry {
protected:
    void SetUp() override
    {
        ScratchRegistry::SetUp();
        CreateRoot();
        ::CreateDirectoryA((folder_.Path() + "Images").c_str(), nullptr);
        SetText("", "LocalRoot", folder_.Path());
    }
    void TearDown() override
    {
        // A folder must be empty before it can be removed, so a test that writes another file name
        // has to add it here.
        for (const char* name : {"Images\\7.bmp", "Images\\-2.bmp"}) {
            ::DeleteFileA((folder_.Path() + name).c_str());
        }
        ::RemoveDirectoryA((folder_.Path() + "Images").c_str());
        ScratchRegistry::TearDown();
    }

    ScratchFolder folder_;
};

TEST_F(ObjectPictures, DrawsTheTopLeftSixtySquareAtItsPlace)
{
    // Larger than the 60 by 60 drawn, so scaling instead of cropping would give wrong greys.
    folder_.Write("Images\\7.bmp", RampBitmap(80, 70));
    ObjectPicture picture;
    picture.Load(7);
    ASSERT_TRUE(picture.Loaded());

    {
        // Draw into a 32-bit surface of a panel's client size.
        HDC screen = ::GetDC(nullptr);
        HDC dc = ::CreateCompatibleDC(screen);
        void* bits = nullptr;
        BITMAPINFO info{};
        // The negative height stores the top row first, which is why pixel (x, y) is at y * 320 +
        // x below.
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), 320, -240, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        HBITMAP target = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ previous = ::SelectObject(dc, target);
        picture.Draw(dc, nullptr);
        ::GdiFlush();
        const auto* pixels = static_cast<const uint32_t*>(bits);
        int wrong = 0;
        for (int y = 0; y < 240; ++y) {
            for (int x = 0; x < 320; ++x) {
                const bool inside = x >= 196 && x < 256 && y >= 36 && y < 96;
                // At (200, 40) this is 4 + 4 = 8, so 0x080808 is expected. Outside the square the
                // value may wrap, but it is not used there.
                const uint32_t grey = static_cast<uint32_t>((x - 196 + y - 36) % 256);
                const uint32_t expected = inside ? (grey << 16 | grey << 8 | grey) : 0;
                // The top byte of a 32-bit BI_RGB pixel carries no colour, so it is masked off.
                wrong += (pixels[y * 320 + x] & 0xFFFFFF) != expected;
            }
        }
        EXPECT_EQ(wrong, 0);
        ::SelectObject(dc, previous);
        ::DeleteObject(target);
        ::DeleteDC(dc);
        ::ReleaseDC(nullptr, screen);
    }
    picture.Free();
    EXPECT_FALSE(picture.Loaded());
}

TEST_F(ObjectPictures, MissingOrHugeFileOrTooLongPathLeavesNoPicture)
{
    ObjectPicture picture;
    folder_.Write("Images\\7.bmp", RampBitmap(60, 60));
    picture.Load(7);
    EXPECT_TRUE(picture.Loaded());
    picture.Load(8);  // no such file: the previous picture is gone too
    EXPECT_FALSE(picture.Loaded());
    folder_.Write("Images\\-2.bmp", RampBitmap(60, 60));
    picture.Load(-2);  // numbers are formed signed
    EXPECT_TRUE(picture.Loaded());
    // Whole, but 26000 x 26000 pixels in 2 GB (a sparse file).
    const TrueColourHead huge = TrueColourHeadOf(26000, 26000);
    folder_.WriteSparse("Images\\7.bmp", huge.bytes, huge.fileSize);
    picture.Load(7);
    EXPECT_FALSE(picture.Loaded());

    // 250 characters, the backslash and the 12 of Images\7.bmp make 263, more than MAX_PATH.
    SetText("", "LocalRoot", std::string(250, 'r') + "\\");
    RedirectSettingsRootForTests(root_.c_str());
    picture.Load(7);
    EXPECT_FALSE(picture.Loaded());
}

}  // namespace
}  // namespace care::test
