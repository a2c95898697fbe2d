/*
 * Produces bitmap bytes whose colours follow from a formula, so a test can calculate the pixels it
 * expects; File builds a whole 8-bit image through EightBitBitmap, while TrueColourHeadOf gives
 * only a 24-bit header and the size its file must be extended to.
 */
#include "photo_files.h"

#include <cstring>

#include "scratch_registry.h"

namespace care::test {

uint32_t PhotoPattern::Colour(int index) const
{
    // Green alone tells the series' 256 colours apart.
    const int entry = firstColour + index;
    // Red and blue wrap at 256 and green counts down: entry 50 gives red 290 & 0xFF = 34, green
    // 205 and blue 240, or 0x22CDF0.
    const uint32_t red = static_cast<uint32_t>(entry * 5 + 40) & 0xFF;
    const uint32_t green = 255 - static_cast<uint32_t>(entry);
    const uint32_t blue = static_cast<uint32_t>(entry * 3 + 90) & 0xFF;
    return red << 16 | green << 8 | blue;
}

std::vector<uint8_t> PhotoPattern::File() const
{
    std::vector<uint32_t> table(static_cast<size_t>(colours));
    for (int i = 0; i < colours; ++i) {
        table[static_cast<size_t>(i)] = Colour(i);
    }
    return EightBitBitmap(width, height, table,
                          [this](int x, int y) { return static_cast<uint8_t>((x + 3 * y) % colours); });
}

TrueColourHead TrueColourHeadOf(int width, int height)
{
    // Rows are padded to a multiple of 4 bytes: width 5 needs 15 and takes 16. The 64-bit
    // arithmetic lets fileSize exceed 4 GB.
    const uint64_t stride = (static_cast<uint64_t>(width) * 3 + 3) / 4 * 4;
    TrueColourHead head{std::vector<uint8_t>(54, 0), 54 + stride * static_cast<uint64_t>(height)};
    const auto put = [&head](size_t at, uint32_t value) { std::memcpy(head.bytes.data() + at, &value, 4); };
    head.bytes[0] = 'B';
    head.bytes[1] = 'M';
    put(2, static_cast<uint32_t>(head.fileSize));  // readers go by the file's own size
    put(10, 54);
    put(14, 40);
    put(18, static_cast<uint32_t>(width));
    put(22, static_cast<uint32_t>(height));
    head.bytes[26] = 1;
    head.bytes[28] = 24;
    return head;
}

}  // namespace care::test
