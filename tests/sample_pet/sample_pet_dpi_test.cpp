// The sample pet on a 144 dpi screen (at_144_dpi.cmake runs this in a copy
// of the prefix set so): it is one and a half times its size, its picture is
// drawn scaled to fill it, and a stored place keeps it wholly on the screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "pet_pictures.h"
#include "resource_ids.h"
#include "sample_pet_fixture.h"

namespace care::test {
namespace {

constexpr int kDpi = 144;
// Multiplying before dividing keeps the fraction: a side of 100 gives 100 * 144 / 96 = 150,
// whereas 144 / 96 alone would be cut to 1.
constexpr int kSide = pet::kPictureSide * kDpi / 96;

// Pixels as 0x00RRGGBB, row by row from the top.
struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> colours;
    // Does not check the range; callers must keep x and y inside the picture.
    uint32_t At(int x, int y) const { return colours[static_cast<size_t>(y) * width + x]; }
};

// What the bitmap holds, through a 32-bit top-down copy.
Pixels Read(HDC source, int x, int y, int width, int height)
{
    // Sized in advance to match the copy: 32-bit rows need no padding, so the same index means the
    // same pixel in both.
    Pixels pixels{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const BitmapHandle copy(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const MemoryDc memory(::CreateCompatibleDC(source));
    if (!copy || !memory) {
        // A failure gives a Pixels of size 0 with no colours, which callers must tell apart from a
        // real picture.
        return {};
    }
    {
        const SelectedObject selected(memory.Get(), copy.Get());
        ::BitBlt(memory.Get(), 0, 0, width, height, source, x, y, SRCCOPY);
    }
    ::GdiFlush();
    const auto* copied = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < pixels.colours.size(); ++i) {
        // The top byte of a BI_RGB pixel carries no colour and may hold anything, so it is cleared
        // before colours are compared.
        pixels.colours[i] = copied[i] & 0xFFFFFF;
    }
    return pixels;
}

Pixels Screen(const RECT& place)
{
    // A null window gives the whole screen, so place is in screen coordinates and whatever covers
    // the pet is read as well.
    const WindowDc screen(nullptr);
    return Read(screen.Get(), place.left, place.top, place.right - place.left, place.bottom - place.top);
}

// The expression's picture from the pet's resources (linked into this test too).
Pixels Picture(int expression)
{
    const BitmapHandle picture(static_cast<HBITMAP>(::LoadImageA(::GetModuleHandleA(nullptr),
                                                                 MAKEINTRESOURCEA(IDB_PET_EXPRESSION_0 + expression),
                                                                 IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    const MemoryDc memory(::CreateCompatibleDC(nullptr));
    if (!picture || !memory) {
        return {};
    }
    // Declared last and so destroyed first, which ends the selection before the device context and
    // the bitmap go.
    const SelectedObject selected(memory.Get(), picture.Get());
    return Read(memory.Get(), 0, 0, pet::kPictureSide, pet::kPictureSide);
}

// Each of the three channels may differ by up to 16: 0x80 and 0x90 agree, 0x80 and 0x91 do not.
// One channel beyond that is enough to fail.
bool Near(uint32_t a, uint32_t b)
{
    constexpr int kTolerance = 16;
    for (int shift = 0; shift < 24; shift += 8) {
        if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > kTolerance) {
            return false;
        }
    }
    return true;
}

// Compares the window's pixels with the picture scaled to them, where the
// picture is of one colour around the point (smoothing may blend edges), and
// away from the rounded corners. What differs, or "" when all agree; the
// number of points compared goes to *compared.
std::string Differences(const Pixels& shown, const Pixels& picture, int* compared)
{
    // An empty shown runs no loop and also gives "", so the caller has to check for colours and
    // for the number compared before it takes "" as agreement.
    std::ostringstream said;
    *compared = 0;
    const int margin = shown.width / 8;
    for (int y = margin; y < shown.height - margin; y += 3) {
        for (int x = margin; x < shown.width - margin; x += 3) {
            // Maps a window point back to the picture, rounding down: with 150 shown for 100, x =
            // 75 reads column 50.
            const int sx = x * picture.width / shown.width;
            const int sy = y * picture.height / shown.height;
            const uint32_t want = picture.At(sx, sy);
            // Starts out false on the picture's outermost rows and columns, which skips the loops
            // below and keeps their reads of the eight neighbours inside the picture.
            bool uniform = sx > 0 && sy > 0 && sx + 1 < picture.width && sy + 1 < picture.height;
            for (int dy = -1; uniform && dy <= 1; ++dy) {
                for (int dx = -1; uniform && dx <= 1; ++dx) {
                    uniform = picture.At(sx + dx, sy + dy) == want;
                }
            }
            if (!uniform) {
                continue;
            }
            ++*compared;
            // Stops adding text once about 400 characters are collected, while the count goes on.
            // The first difference always gets in, so the result is not empty if any compared
            // point disagrees.
            if (!Near(shown.At(x, y), want) && said.tellp() < 400) {
                char line[80];
                std::snprintf(line, sizeof(line), " (%d,%d) shows %06x, picture %06x;", x, y, shown.At(x, y), want);
                said << line;
            }
        }
    }
    return said.str();
}

void SaveBitmap(const Pixels& pixels, const std::string& path)
{
    // The negative height marks the rows as stored from the top down, so the pixels can be written
    // in the order they are held.
    BITMAPINFOHEADER header{sizeof(header), pixels.width, -pixels.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    constexpr DWORD kHeaders = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    const DWORD bytes = static_cast<DWORD>(pixels.colours.size() * 4);
    BITMAPFILEHEADER file{0x4D42, kHeaders + bytes, 0, 0, kHeaders};
    // A file that cannot be opened is passed over silently; the picture is only an aid and does
    // not decide the test.
    if (FILE* out = std::fopen(path.c_str(), "wb")) {
        std::fwrite(&file, sizeof(file), 1, out);
        std::fwrite(&header, sizeof(header), 1, out);
        std::fwrite(pixels.colours.data(), 4, pixels.colours.size(), out);
        std::fclose(out);
    }
}

RECT WorkArea()
{
    RECT work{};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

class SamplePetAt144Dpi : public SamplePet {
protected:
    void SetUp() override
    {
        SamplePet::SetUp();
        const WindowDc screen(nullptr);
        if (::GetDeviceCaps(screen.Get(), LOGPIXELSY) != kDpi) {
            // A fatal failure in SetUp keeps the test body from running, so a wrong resolution is
            // reported once and not as a string of wrong sizes.
            GTEST_FAIL() << "the screen is at " << ::GetDeviceCaps(screen.Get(), LOGPIXELSY)
                         << " dpi: this test needs 144 (run it through tests/at_144_dpi.cmake)";
        }
    }
};

TEST_F(SamplePetAt144Dpi, ItIsScaledAndDrawsItsPictureToFillItself)
{
    StartBoth();
    RECT place{};
    ASSERT_TRUE(::GetWindowRect(pet_.Window(), &place));
    EXPECT_EQ(place.right - place.left, kSide);
    EXPECT_EQ(place.bottom - place.top, kSide);
    RECT client{};
    ASSERT_TRUE(::GetClientRect(pet_.Window(), &client));
    // The client area is as large as the window, so the pet has no frame and the window's place
    // can be captured and compared whole.
    EXPECT_EQ(client.right, kSide);
    EXPECT_EQ(client.bottom, kSide);
    const RECT work = WorkArea();
    EXPECT_EQ(place.right, work.right - 16);  // its corner, for its size
    EXPECT_EQ(place.bottom, work.bottom - 16);

    // Every statistic at 900: the happiest face, painted scaled.
    ASSERT_TRUE(WaitFor([&] { return pet_.Expression() == pet::kExpressionCount - 1; }));
    const Pixels picture = Picture(pet::kExpressionCount - 1);
    ASSERT_EQ(picture.colours.size(), static_cast<size_t>(pet::kPictureSide * pet::kPictureSide));
    Pixels shown;
    std::string differences;
    int compared = 0;
    // The pet paints in its own process at its own time, so the screen is captured again on each
    // try. The last capture and its differences stay in the outer variables for the message and
    // the saved file.
    const bool agrees = WaitFor([&] {
        shown = Screen(place);
        differences = Differences(shown, picture, &compared);
        return !shown.colours.empty() && differences.empty();
    });
    EXPECT_TRUE(agrees) << compared << " points compared:" << differences;
    // Guards against an agreement that rests on few points, since points near a colour edge are
    // skipped.
    EXPECT_GT(compared, 500);
    if (const char* work = std::getenv("CARE_TEST_WORK"); work != nullptr && !shown.colours.empty()) {
        // Wine maps Z: to the root of the Unix file system by default, so a Unix path becomes a
        // Windows one with the drive in front and its slashes turned.
        std::string path = std::string("Z:") + work + "/picture.bmp";
        for (char& c : path) {
            c = c == '/' ? '\\' : c;
        }
        SaveBitmap(shown, path);
    }
}

TEST_F(SamplePetAt144Dpi, AStoredPlaceKeepsTheWholePetOnTheScreen)
{
    Install();
    ASSERT_TRUE(server_.Start(root_));
    const RECT work = WorkArea();
    // The place the pet takes when the stored one is of no use: 16 pixels in from the work area's
    // right and bottom edges, reckoned with the scaled size.
    const POINT corner{work.right - kSide - 16, work.bottom - kSide - 16};
    // A place partly off the screen is moved just far enough, one wholly off it is replaced by the
    // corner. For a picture side of 100, the second case stores x = right - 116; the scaled pet of
    // 150 would reach right + 34, so it is moved to right - 150, flush with the edge.
    const struct {
        const char* what;
        int32_t x;
        int32_t y;
        POINT expected;
    } kCases[] = {
        {"on the screen", 100, 200, {100, 200}},
        {"where a 96 dpi pet sat in the corner",
         static_cast<int32_t>(work.right) - pet::kPictureSide - 16,
         static_cast<int32_t>(work.bottom) - pet::kPictureSide - 16,
         {work.right - kSide, work.bottom - kSide}},
        {"partly off the top left", -40, -30, {work.left, work.top}},
        {"off every screen", 5000, 5000, corner},
        {"far beyond any screen", INT32_MAX, INT32_MIN, corner},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // The cast keeps the bits of a negative place: -40 is stored as 4294967256 and has to be
        // read back as signed.
        SetDword("", "SamplePetX", static_cast<uint32_t>(c.x));
        SetDword("", "SamplePetY", static_cast<uint32_t>(c.y));
        // A new process for each case, started only after both values are stored, because the
        // place is checked straight after the start.
        PetProcess pet;
        ASSERT_TRUE(pet.Start(root_));
        RECT place{};
        ASSERT_TRUE(::GetWindowRect(pet.Window(), &place));
        EXPECT_EQ(place.left, c.expected.x);
        EXPECT_EQ(place.top, c.expected.y);
        EXPECT_EQ(place.right - place.left, kSide);
        pet.Stop();  // before the next case's copy, which would only say that one runs
    }
}

}  // namespace
}  // namespace care::test
