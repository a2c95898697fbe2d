// What the Shop and Owned Items panels cost: opening the Shop on a full
// catalogue against one of a single record, and Owned Items with 500 owned
// objects against 1 (in this process, on real windows); and one PetUseObj
// sent to a running server while Owned Items lists 500 objects against the
// same request with the panel closed.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "base/handles.h"
#include "bench_installation.h"
#include "catalogue/object_database.h"
#include "panels/framework/panel_table.h"
#include "panels/framework/system_font.h"
#include "server/state_events.h"
#include "settings/settings_store.h"
#include "state/pet_state.h"
#include "server_process.h"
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
double SendUses(const test::ServerProcess& server, int count)
{
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const double start = bench::NowMicroseconds();
        server.Send(kPetUseObj, i % kRecords);
        times.push_back(bench::NowMicroseconds() - start);
    }
    return Median(times);
}

// A server whose pet owns a thousand of each of the 500 objects.
bool MeasureUseRequests(const std::string& root)
{
    std::vector<int32_t> counts(kRecords, 1000);
    RegKey key;
    ::RegOpenKeyExA(HKEY_CURRENT_USER, root.c_str(), 0, KEY_SET_VALUE, key.Receive());
    ::RegSetValueExA(key.Get(), "ownedItems", 0, REG_BINARY, reinterpret_cast<const BYTE*>(counts.data()),
                     static_cast<DWORD>(counts.size() * sizeof(int32_t)));
    test::ServerProcess server;
    if (!server.Start(root)) {
        std::printf("the server did not start\n");
        return false;
    }
    constexpr int kUses = 200;
    const double closed = SendUses(server, kUses);
    server.Send(kPetInvokeUse);
    const double open = SendUses(server, kUses);
    server.Send(kPetTidyRegistry);
    server.Close();
    std::printf("PetUseObj sent to the server, median of %d: Owned Items closed %.0f us, open with %d listed %.0f us, "
                "ratio %.1f\n",
                kUses, closed, kRecords, open, open / closed);
    return true;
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
    ConnectPetStateToPanels(nullptr);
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

    ::DestroyWindow(owner);
    return MeasureUseRequests(installation.Root()) ? 0 : 1;
}
