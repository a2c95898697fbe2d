#include "photo_files.h"

#include <cstring>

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
    const int stride = (width + 3) & ~3;
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(colours) * 4;
    std::vector<uint8_t> file(offset + static_cast<size_t>(stride) * height, 0);
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(file.data() + at, &v, 2); };
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(file.data() + at, &v, 4); };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(file.size()));
    put32(10, offset);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    put16(26, 1);
    put16(28, 8);
    put32(46, static_cast<uint32_t>(colours));
    for (int i = 0; i < colours; ++i) {
        const uint32_t rgb = Colour(i);
        put32(54 + static_cast<size_t>(i) * 4, rgb);  // blue, green, red, 0 in the file's byte order
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t row = offset + static_cast<size_t>(height - 1 - y) * stride;
            file[row + x] = static_cast<uint8_t>((x + 3 * y) % colours);
        }
    }
    return file;
}

}  // namespace care::test
