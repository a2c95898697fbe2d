// 8-bit BMP files that tests write as photos, with colours and pixels that
// the test can predict.
#pragma once

#include <cstdint>
#include <vector>

namespace care::test {

// colours distinct colours, the series' entries firstColour onward (up to
// 256 in all); pixel (x, y) takes colour (x + 3y) % colours.
struct PhotoPattern {
    int width;
    int height;
    int colours = 200;
    int firstColour = 0;

    // 0x00RRGGBB, as captured pixels hold them.
    uint32_t Colour(int index) const;
    uint32_t At(int x, int y) const { return Colour((x + 3 * y) % colours); }
    // A whole bottom-up file with a colour table of exactly colours entries.
    std::vector<uint8_t> File() const;
};

// The 54 bytes that start a whole bottom-up 24-bit BMP file of width x
// height, and the size of that file.
struct TrueColourHead {
    std::vector<uint8_t> bytes;
    uint64_t fileSize;
};
TrueColourHead TrueColourHeadOf(int width, int height);

}  // namespace care::test
