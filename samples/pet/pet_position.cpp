#include "pet_position.h"

#include <cstdint>

#include "base/handles.h"
#include "settings/settings_store.h"

namespace pet {

namespace {

constexpr char kXValue[] = "SamplePetX";
constexpr char kYValue[] = "SamplePetY";

}  // namespace

POINT ReadPetPosition(SIZE size)
{
    RECT work{0, 0, 640, 480};
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    POINT place{work.right - size.cx - 16, work.bottom - size.cy - 16};
    const care::RegKey key = care::OpenRootKey(KEY_QUERY_VALUE);
    const std::optional<int32_t> x = key ? care::ReadExactValue<int32_t>(key.Get(), kXValue) : std::nullopt;
    const std::optional<int32_t> y = key ? care::ReadExactValue<int32_t>(key.Get(), kYValue) : std::nullopt;
    if (!x || !y) {
        return place;
    }
    // A screen taken away since leaves no pet out of reach.
    const RECT stored{*x, *y, *x + size.cx, *y + size.cy};
    if (::MonitorFromRect(&stored, MONITOR_DEFAULTTONULL) != nullptr) {
        place = {*x, *y};
    }
    return place;
}

void WritePetPosition(POINT place)
{
    const care::RegKey key = care::OpenRootKey(KEY_SET_VALUE);
    if (key) {
        care::WriteDwordValue(key.Get(), kXValue, static_cast<uint32_t>(place.x));
        care::WriteDwordValue(key.Get(), kYValue, static_cast<uint32_t>(place.y));
    }
}

}  // namespace pet
