// What the Shop and Owned Items panels cost: opening the Shop on a full
// catalogue, opening Owned Items with 500 owned objects against 1, and one
// use of an object with Owned Items open (a refill of 500 items) against the
// same use with the panel closed. In this process, on real windows; the use
// is the operation behind PetUseObj, without the cross-process send.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_installation.h"
#include "catalogue/object_database.h"
#include "panels/framework/panel_table.h"
#include "panels/framework/system_font.h"
#include "server/state_events.h"
#include "settings/settings_store.h"
#include "state/pet_state.h"
#include "transport/request_messages.h"

namespace {

using namespace care;

constexpr int kRecords = 500;

void Pump()
{
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DeliverQueuedMessage(&message);
    }
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Opening until everything is painted, and the close that follows.
double OpenAndClose(PanelId panel, int rounds)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const double start = bench::NowMicroseconds();
        OpenPanel(panel);
        ::RedrawWindow(PanelWindow(panel), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        times.push_back(bench::NowMicroseconds() - start);
        ClosePanel(panel);
        Pump();
    }
    return Median(times);
}

// Each use leaves the object owned, so every refill lists all of them.
double UseEach(int rounds)
{
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        const double start = bench::NowMicroseconds();
        UseOwnedObject(round % kRecords);
        if (HWND window = PanelWindow(kUsePanel)) {
            ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
        times.push_back(bench::NowMicroseconds() - start);
        Pump();
    }
    return Median(times);
}

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main()
{
    bench::BenchInstallation installation(kRecords);
    installation.WriteObjectPictures(kRecords);
    RedirectSettingsRootForTests(installation.Root().c_str());
    if (LoadObjectDatabase() != 1) {
        std::printf("catalogue load failed\n");
        return 1;
    }
    LoadPetState();

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "CareDepotBenchOwner";
    ::RegisterClassA(&windowClass);
    HWND owner = ::CreateWindowExA(0, windowClass.lpszClassName, "owner", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                                   nullptr, windowClass.hInstance, nullptr);
    SetPanelOwner(windowClass.hInstance, owner);
    RegisterRequestMessages();
    ConnectPetStateToPanels();
    MeasureSystemFontAscent(owner);

    constexpr int kRounds = 40;
    OpenAndClose(kShopPanel, 3);  // warm-up: first loads of code and resources
    const double shop = OpenAndClose(kShopPanel, kRounds);
    double shopOfOne = 0;
    {
        bench::BenchInstallation small(1);
        small.WriteObjectPictures(1);
        ReleaseObjectDatabase();
        RedirectSettingsRootForTests(small.Root().c_str());
        LoadObjectDatabase();
        shopOfOne = OpenAndClose(kShopPanel, kRounds);
        ReleaseObjectDatabase();
        RedirectSettingsRootForTests(installation.Root().c_str());
        if (LoadObjectDatabase() != 1) {
            std::printf("catalogue reload failed\n");
            return 1;
        }
    }
    std::printf("Shop open and paint, median of %d: 1 record %.0f us, %d records %.0f us, ratio %.2f\n", kRounds,
                shopOfOne, kRecords, shop, shop / shopOfOne);

    const double usedOne = OpenAndClose(kUsePanel, kRounds);  // a new owner: object 68 only
    for (int n = 0; n < kRecords; ++n) {
        AddOwnedObject(n);
    }
    const double usedAll = OpenAndClose(kUsePanel, kRounds);
    std::printf("Owned Items open and paint, median of %d: 1 owned %.0f us, %d owned %.0f us, ratio %.2f\n", kRounds,
                usedOne, kRecords, usedAll, usedAll / usedOne);

    for (int n = 0; n < kRecords; ++n) {
        AddOwnedObject(n);  // two of each: a use leaves every object listed
    }
    constexpr int kUses = 40;
    const double closed = UseEach(kUses);
    OpenPanel(kUsePanel);
    Pump();
    const double open = UseEach(kUses);
    ClosePanel(kUsePanel);
    std::printf("one use of an object, median of %d: panel closed %.1f us, open with %d listed %.0f us, ratio %.0f\n",
                kUses, closed, kRecords, open, open / closed);
    ::DestroyWindow(owner);
    return 0;
}
