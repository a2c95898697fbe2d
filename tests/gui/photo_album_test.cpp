// The Photo Album in this process: photo files the tests write into a
// scratch folder, paging and enabling, the panel fitted to each photo, and
// the photo drawn centred in the frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/handles.h"
#include "panel_harness.h"
#include "panels/framework/panel_unit.h"
#include "panels/framework/placement.h"
#include "panels/photo_album_panel.h"
#include "photo_files.h"
#include "resources/resource_ids.h"
#include "settings/settings_store.h"

namespace care::test {
namespace {

// The tests drive the real panel window: they write numbered bitmaps into a scratch folder, point
// a setting at it, open the panel and page with its buttons. Results are judged from outside, by
// window rectangles, button states and captured pixels. Tests that compare with the empty album's
// sizes measure the template first, before writing photos. Settings are read once, so a test that
// changes one after an opening redirects the settings root again before the next. The fitting,
// centring and numbering rules are also called directly, without a window.
SIZE OuterSize(HWND window)
{
    RECT rect{};
    ::GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

class PhotoAlbum : public PanelHarness {
protected:
    void SetUp() override
    {
        PanelHarness::SetUp();
        SetText("", "PhotoAlbumDirectory", folder_.Path());
    }

    // The album finds a photo by its bare number, so 0 becomes "0.bmp". Tests make a missing photo
    // by leaving its number out.
    void WritePhoto(int number, const PhotoPattern& photo) const
    {
        folder_.Write(std::to_string(number) + ".bmp", photo.File());
    }

    HWND Panel() const { return PanelWindow(kPhotoPanel); }
    HWND Control(int id) const { return ::GetDlgItem(Panel(), id); }
    SIZE FrameSize() const { return OuterSize(Control(IDC_PHOTO_FRAME)); }

    // The frame in the panel's client coordinates, which are those of the captured pixels. The
    // mapping treats the RECT as two points, hence the count of 2.
    RECT FrameRect() const
    {
        RECT rect{};
        ::GetWindowRect(Control(IDC_PHOTO_FRAME), &rect);
        ::MapWindowPoints(nullptr, Panel(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    // A disabled button fails the test here instead of letting a click without effect pass for a
    // page turn. The assertion leaves only this helper; the calling test carries on.
    void Click(int id)
    {
        ASSERT_TRUE(::IsWindowEnabled(Control(id)));
        ::SendMessageA(Control(id), BM_CLICK, 0, 0);
        Pump();
    }

    // The frame and the panel at the template's sizes: the album opened
    // with no photo at all.
    void MeasureTemplate()
    {
        // File names are appended directly to this setting, so the album looks for "none-0.bmp",
        // which no test writes.
        SetText("", "PhotoAlbumDirectory", folder_.Path() + "none-");
        RedirectSettingsRootForTests(root_.c_str());
        ASSERT_NE(Open(kPhotoPanel), nullptr);
        templateFrame_ = FrameSize();
        templatePanel_ = OuterSize(Panel());
        Close(kPhotoPanel);
        // A stored position would replace the centred default that the fitting test expects.
        DeleteKey("DialogPositions");  // the next opening is a first one again
        SetText("", "PhotoAlbumDirectory", folder_.Path());
        // The opening above has already read the "none-" path; without a second redirect the next
        // opening would keep using it.
        RedirectSettingsRootForTests(root_.c_str());
    }

    // The frame area shows the dialog's background with the photo at
    // offset from the frame's corner.
    void ExpectFrameShows(const PhotoPattern* photo, POINT offset)
    {
        const RECT frame = FrameRect();
        const Pixels shown =
            Crop(CaptureClient(Panel()), frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
        const COLORREF face = ::GetSysColor(COLOR_3DFACE);
        // COLORREF keeps red in its lowest byte, while captured pixels keep it in bits 16 to 23. A
        // face colour of (212, 208, 200) becomes 0xD4D0C8.
        const uint32_t background = GetRValue(face) << 16 | GetGValue(face) << 8 | GetBValue(face);
        // Copied for its dimensions only: the loops overwrite every pixel.
        Pixels expected = shown;
        for (int y = 0; y < expected.height; ++y) {
            for (int x = 0; x < expected.width; ++x) {
                const int px = x - offset.x;
                const int py = y - offset.y;
                // The null test comes first, so without a photo every pixel is expected to be
                // background. With an offset of 6, column 5 gives px = -1 and is background too,
                // while column 6 is the photo's first.
                const bool inside = photo != nullptr && px >= 0 && py >= 0 && px < photo->width && py < photo->height;
                expected.data[static_cast<size_t>(y) * expected.width + x] = inside ? photo->At(px, py) : background;
            }
        }
        POINT at{};
        EXPECT_EQ(CountDifferences(shown, expected, {}, &at), 0) << "first difference at " << at.x << ", " << at.y;
    }

    ScratchFolder folder_;
    // Both sizes stay zero until MeasureTemplate runs, so tests that compare with them call it
    // first.
    SIZE templateFrame_{};
    SIZE templatePanel_{};
};

TEST_F(PhotoAlbum, PagesWithinTheLastPhotoNumber)
{
    // Photo n is 100 + 10n pixels wide, so the frame's width tells which
    // one is shown; photo 4 is missing.
    for (int n = 0; n < 4; ++n) {
        WritePhoto(n, {100 + 10 * n, 60});
    }
    enum Step { kOpen, kNext, kPrevious };
    struct Expect {
        Step step;
        int photo;  // -1: none shown
        bool previous;
        bool next;
    };
    struct {
        const char* name;
        // When false, the value is deleted and maxPhoto is ignored.
        bool stored;
        uint32_t maxPhoto;
        // Each list starts with kOpen, because every case ends by closing the panel.
        std::vector<Expect> steps;
    } const cases[] = {
        {"MaxPhoto 2",
         true,
         2,
         {{kOpen, 0, false, true},
          {kNext, 1, true, true},
          {kNext, 2, true, false},
          {kPrevious, 1, true, true},
          {kPrevious, 0, false, true},
          {kNext, 1, true, true},
          {kNext, 2, true, false}}},
        // Closed at photo 2: opens at photo 0.
        {"MaxPhoto 0", true, 0, {{kOpen, 0, false, false}}},
        {"MaxPhoto absent", false, 0, {{kOpen, 0, false, false}}},
        {"MaxPhoto negative",
         true,
         static_cast<uint32_t>(-1),
         {{kOpen, 0, false, true},
          {kNext, 1, true, true},
          {kNext, 2, true, true},
          {kNext, 3, true, true},
          {kNext, -1, true, true},
          {kPrevious, 3, true, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RedirectSettingsRootForTests(root_.c_str());  // a fresh process: settings are read once
        if (c.stored) {
            SetDword("", "MaxPhoto", c.maxPhoto);
        } else {
            // The cases share one settings root, so the value stored by an earlier case would
            // otherwise still be there.
            DeleteValue("", "MaxPhoto");
        }
        for (const Expect& e : c.steps) {
            if (e.step == kOpen) {
                ASSERT_NE(Open(kPhotoPanel), nullptr);
            } else {
                Click(e.step == kNext ? IDC_PHOTO_NEXT : IDC_PHOTO_PREVIOUS);
            }
            if (e.photo < 0) {
                // Photo 0 is the narrowest at 100 pixels, so a narrower frame means none is shown.
                // This relies on the template's frame being under 100 wide.
                EXPECT_LT(FrameSize().cx, 100);
            } else {
                EXPECT_EQ(FrameSize().cx, 100 + 10 * e.photo);
            }
            EXPECT_EQ(::IsWindowEnabled(Control(IDC_PHOTO_PREVIOUS)) != FALSE, e.previous);
            EXPECT_EQ(::IsWindowEnabled(Control(IDC_PHOTO_NEXT)) != FALSE, e.next);
        }
        Close(kPhotoPanel);
    }
}

// Pages from a large photo through a missing one to two small ones, so the frame and panel must
// first grow and then return to the template's sizes.
TEST_F(PhotoAlbum, FitsTheFrameAndThePanelToEachPhotoAndCentresSmallOnes)
{
    MeasureTemplate();
    const PhotoPattern large{300, 200};
    const PhotoPattern small{30, 30};
    // Thirteen pixels short each way leaves a gap of 6 before the photo and 7 after it, so
    // rounding up would show as a shifted picture.
    const PhotoPattern odd{templateFrame_.cx - 13, templateFrame_.cy - 13};
    WritePhoto(0, large);  // photo 1 is missing
    WritePhoto(2, small);
    WritePhoto(3, odd);
    SetDword("", "MaxPhoto", 3);

    ASSERT_NE(Open(kPhotoPanel), nullptr);
    // The hidden frame control only supplies a rectangle; the pixels checked below belong to the
    // panel itself.
    EXPECT_FALSE(::IsWindowVisible(Control(IDC_PHOTO_FRAME)));
    RECT placed{};
    ::GetWindowRect(Panel(), &placed);
    EXPECT_EQ(FrameSize().cx, 300);
    EXPECT_EQ(FrameSize().cy, 200);
    // The panel grows by exactly what the frame gains, which keeps the margins around the frame
    // unchanged.
    EXPECT_EQ(OuterSize(Panel()).cx, templatePanel_.cx + 300 - templateFrame_.cx);
    EXPECT_EQ(OuterSize(Panel()).cy, templatePanel_.cy + 200 - templateFrame_.cy);
    // Centring with the template's narrower width would have put the left edge further right.
    EXPECT_EQ(placed.left, (WorkAreaSize().width - OuterSize(Panel()).cx) / 2);  // placed after fitting
    EXPECT_EQ(placed.top, 10);
    ExpectFrameShows(&large, {0, 0});

    Click(IDC_PHOTO_NEXT);  // missing: an empty frame, everything at template size
    EXPECT_EQ(FrameSize().cx, templateFrame_.cx);
    EXPECT_EQ(FrameSize().cy, templateFrame_.cy);
    EXPECT_EQ(OuterSize(Panel()).cx, templatePanel_.cx);
    EXPECT_EQ(OuterSize(Panel()).cy, templatePanel_.cy);
    ExpectFrameShows(nullptr, {});

    Click(IDC_PHOTO_NEXT);
    EXPECT_EQ(FrameSize().cx, templateFrame_.cx);
    EXPECT_EQ(OuterSize(Panel()).cy, templatePanel_.cy);
    ExpectFrameShows(&small, {(templateFrame_.cx - 30) / 2, (templateFrame_.cy - 30) / 2});

    Click(IDC_PHOTO_NEXT);  // an odd gap: the half is rounded down
    ExpectFrameShows(&odd, {6, 6});

    RECT after{};
    ::GetWindowRect(Panel(), &after);
    EXPECT_EQ(after.left, placed.left);  // the corner never moved
    EXPECT_EQ(after.top, placed.top);
}

TEST(PhotoAlbumRules, FittingCentringAndPhotoNumbers)
{
    // A 54 x 52 frame in a 200 x 150 panel.
    const PhotoFit large = FitToPhoto({54, 52}, {54, 52}, {200, 150}, {300, 200});
    EXPECT_EQ(large.frame.width, 300);
    EXPECT_EQ(large.frame.height, 200);
    EXPECT_EQ(large.panel.width, 200 + 246);
    EXPECT_EQ(large.panel.height, 150 + 148);
    // Feeds the first result back in. A photo smaller than the template's frame brings the frame
    // down to 54 x 52, not to 30 x 30, and the panel loses the same 246 x 148.
    const PhotoFit back = FitToPhoto({54, 52}, large.frame, large.panel, {30, 30});
    EXPECT_EQ(back.frame.width, 54);
    EXPECT_EQ(back.frame.height, 52);
    EXPECT_EQ(back.panel.width, 200);
    EXPECT_EQ(back.panel.height, 150);
    // The gaps are (54 - 30) / 2 = 12 and (52 - 30) / 2 = 11, added to the frame's own corner. In
    // the last check 15 / 2 gives 7.
    const POINT centred = PhotoOrigin({10, 20, 10 + 54, 20 + 52}, {30, 30});
    EXPECT_EQ(centred.x, 10 + 12);
    EXPECT_EQ(centred.y, 20 + 11);
    EXPECT_EQ(PhotoOrigin({0, 0, 55, 40}, {40, 40}).x, 7);

    EXPECT_EQ(StepPhotoNumber(0, 1), 1);
    // Stepping has no floor at zero; only the ends of the 32-bit range hold the number, where
    // another step would overflow.
    EXPECT_EQ(StepPhotoNumber(0, -1), -1);
    EXPECT_EQ(StepPhotoNumber(INT32_MAX, 1), INT32_MAX);  // a negative MaxPhoto pages on forever
    EXPECT_EQ(StepPhotoNumber(INT32_MIN, -1), INT32_MIN);
}

TEST_F(PhotoAlbum, CutOrCorruptPhotosCountAsMissing)
{
    MeasureTemplate();
    const PhotoPattern photo{120, 80};
    std::vector<uint8_t> cut = photo.File();
    // The headers still promise all the rows, but half the file's bytes are gone.
    cut.resize(cut.size() / 2);
    folder_.Write("0.bmp", cut);
    std::vector<uint8_t> absurd = photo.File();
    // Keeps the file header, the info header and 200 colour entries of 4 bytes, 854 bytes in all,
    // with no pixels behind them. Offsets 18 and 22 hold the width and height.
    absurd.resize(14 + 40 + 200 * 4);
    const uint32_t side = 100000;
    std::memcpy(absurd.data() + 18, &side, 4);
    std::memcpy(absurd.data() + 22, &side, 4);
    folder_.Write("1.bmp", absurd);
    // Whole, but 26000 x 26000 pixels in 2 GB (a sparse file).
    const TrueColourHead huge = TrueColourHeadOf(26000, 26000);
    folder_.WriteSparse("2.bmp", huge.bytes, huge.fileSize);
    // A good photo behind the three bad ones shows that paging gets past them.
    WritePhoto(3, photo);
    SetDword("", "MaxPhoto", 3);

    ASSERT_NE(Open(kPhotoPanel), nullptr);
    EXPECT_EQ(FrameSize().cx, templateFrame_.cx);
    for (const char* missing : {"absurd header", "huge"}) {
        SCOPED_TRACE(missing);
        Click(IDC_PHOTO_NEXT);
        EXPECT_EQ(FrameSize().cx, templateFrame_.cx);
        EXPECT_EQ(FrameSize().cy, templateFrame_.cy);
        ExpectFrameShows(nullptr, {});
    }
    Click(IDC_PHOTO_NEXT);
    EXPECT_EQ(FrameSize().cx, 120);
    ExpectFrameShows(&photo, {0, 0});
}

TEST_F(PhotoAlbum, ANameLongerThanItsBufferOpensNothing)
{
    WritePhoto(0, {70, 60});
    // Lexical padding that names the same folder: "x\..\" and ".\".
    auto padded = [&](size_t length) {
        std::string directory = folder_.Path();
        // Each ".\" adds two characters, so an odd gap first takes the five of "x\..\". From 30 to
        // 255 the gap is 225; five leave 220, filled by 110 pairs. The requested length must leave
        // room for this padding.
        if ((length - directory.size()) % 2 != 0) {
            directory += "x\\..\\";
        }
        while (directory.size() < length) {
            directory += ".\\";
        }
        return directory;
    };
    // MAX_PATH is 260 with the terminating null, so 259 characters are the longest name that fits.
    struct {
        size_t directoryLength;
        bool shown;
    } const cases[] = {{254, true}, {255, false}};  // "0.bmp" makes 259 and 260 characters
    for (const auto& c : cases) {
        const std::string directory = padded(c.directoryLength);
        // Also stops the test if the scratch folder's own path is too long to be padded to this
        // length.
        ASSERT_EQ(directory.size(), c.directoryLength);
        SetText("", "PhotoAlbumDirectory", directory);
        RedirectSettingsRootForTests(root_.c_str());
        ASSERT_NE(Open(kPhotoPanel), nullptr);
        EXPECT_EQ(FrameSize().cx == 70, c.shown) << c.directoryLength;
        Close(kPhotoPanel);
    }
}

TEST_F(PhotoAlbum, APhotoWiderThanTheWorkAreaIsShownWholeAndTheDisplayChangeClampsIt)
{
    const AreaSize area = WorkAreaSize();
    const PhotoPattern wide{area.width + 80, 40};
    // Photo 0 is left out, so the album opens empty and the panel is placed at its template size.
    WritePhoto(1, {60, 60});
    WritePhoto(2, wide);
    SetDword("", "MaxPhoto", 2);
    ASSERT_NE(Open(kPhotoPanel), nullptr);
    Click(IDC_PHOTO_NEXT);
    RECT before{};
    ::GetWindowRect(Panel(), &before);
    Click(IDC_PHOTO_NEXT);
    RECT grown{};
    ::GetWindowRect(Panel(), &grown);
    EXPECT_EQ(FrameSize().cx, wide.width);
    // Paging resizes the panel from a fixed corner and does not clamp it, so its right edge passes
    // the work area.
    EXPECT_EQ(grown.left, before.left);
    EXPECT_GT(grown.right, area.width);

    ::SendMessageA(Panel(), WM_DISPLAYCHANGE, 24, MAKELPARAM(area.width, area.height));
    RECT clamped{};
    ::GetWindowRect(Panel(), &clamped);
    // The far edge wins when the panel cannot fit: in a work area 1024 wide, a panel of 1200 would
    // end with its left at -176.
    EXPECT_EQ(clamped.right, area.width);
    EXPECT_LT(clamped.left, 0);
}

}  // namespace
}  // namespace care::test
