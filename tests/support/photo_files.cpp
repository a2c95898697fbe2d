#include "photo_files.h"

#include "scratch_registry.h"

namespace care::test {

uint32_t PhotoPattern::Colour(int index) const
{
    // Green alone tells the series' 256 colours apart.
    const int entry = firstColour + index;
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

}  // namespace care::test
