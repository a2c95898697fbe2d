/*
 * Keeps the ascent from the last successful measurement in one file-level variable; it reads 0
 * before that, and a failed measurement leaves it unchanged.
 */
#include "panels/framework/system_font.h"

#include "base/handles.h"

namespace care {

namespace {

int32_t gAscent = 0;

}  // namespace

void MeasureSystemFontAscent(HWND window)
{
    WindowDc dc(window);
    if (!dc) {
        return;
    }
    TEXTMETRICA metrics{};
    SelectedObject font(dc.Get(), ::GetStockObject(SYSTEM_FONT));
    if (::GetTextMetricsA(dc.Get(), &metrics)) {
        gAscent = metrics.tmAscent;
    }
}

int32_t SystemFontAscent() { return gAscent; }

}  // namespace care
