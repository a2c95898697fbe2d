#include "pet_position.h"

#include <algorithm>
#include <cstdint>

#include "base/handles.h"
#include "settings/settings_store.h"

namespace pet {

namespace {

constexpr char kXValue[] = "SamplePetX";
constexpr char kYValue[] = "SamplePetY";
constexpr int32_t kFarAway = 1 << 24;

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
    // A screen taken away since leaves no pet out of reach, and a pet that
    // grew (a higher dpi) or was left partly off its screen comes back whole
    // onto the work area of the screen it is on. A value far beyond any
    // screen is not a place at all.
    if (*x < -kFarAway || *x > kFarAway || *y < -kFarAway || *y > kFarAway) {
        return place;
    }
    const RECT stored{*x, *y, *x + size.cx, *y + size.cy};
    const HMONITOR monitor = ::MonitorFromRect(&stored, MONITOR_DEFAULTTONULL);
    MONITORINFO screen{};
    screen.cbSize = sizeof(screen);
    if (monitor == nullptr || !::GetMonitorInfoA(monitor, &screen)) {
        return place;
    }
    const RECT& area = screen.rcWork;
    return {std::clamp<LONG>(*x, area.left, std::max<LONG>(area.left, area.right - size.cx)),
            std::clamp<LONG>(*y, area.top, std::max<LONG>(area.top, area.bottom - size.cy))};
}

void WritePetPosition(POINT place)
{
    const care::RegKey key = care::OpenRootKey(KEY_SET_VALUE);
    if (key) {
        // Monitors left of or above the primary give negative coordinates; the cast keeps the
        // bits, so -100 is stored as 4294967196 and reads back as -100.
        care::WriteDwordValue(key.Get(), kXValue, static_cast<uint32_t>(place.x));
        care::WriteDwordValue(key.Get(), kYValue, static_cast<uint32_t>(place.y));
    }
}

}  // namespace pet
