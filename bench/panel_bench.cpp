// What the panels cost, every figure the ratio of two times measured in this
// run, alternately, round by round (medians of the rounds, as the machine is
// shared):
// - each panel's opening to its first paint, against a bare dialog of the
//   same template (no pictures, no handlers) shown and painted the same way;
// - the Shop's opening on 500 records against 1, and Owned Items' with 500
//   owned objects against 1 (in this process, on real windows);
// - PetUseObj sent to a running server while Owned Items lists 500 objects,
//   against the same request with the panel closed; and a round of such
//   uses together with the painting that the server leaves for after the
//   last of them (the scrolled list, its scroll bar, the description, the
//   picture), against the same round with the panel closed;
// - the test server's start-up to its first answer, 500 records, against
//   the transport floor program.
// A set-up that fails prints no figure and ends with exit code 1; it is
// checked before the first measurement where it can be.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/handles.h"
#include "bench_installation.h"
#include "care_depot/client.h"
#include "catalogue/object_database.h"
#include "panels/framework/object_list.h"
#include "panels/framework/panel_table.h"
#include "panels/framework/system_font.h"
#include "resources/resource_ids.h"
#include "server/state_events.h"
#include "server_process.h"
#include "settings/settings_store.h"
#include "state/pet_state.h"
#include "transport/request_messages.h"

namespace {

using namespace care;

constexpr int kRecords = 500;
constexpr int kOpeningRounds = 15;
constexpr int kUseRounds = 8;
constexpr int kUsesPerRound = 25;
constexpr int kStartupRounds = 15;

struct Row {
    std::string what;
    double measured;  // microseconds
    double baseline;
    double goal;  // the ratio aimed at
};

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

// One time of each, alternately (which goes first alternates too); false
// when either failed (answered a negative time).
bool Alternate(int rounds, const std::function<double()>& measured, const std::function<double()>& baseline, Row* row)
{
    std::vector<double> first;
    std::vector<double> second;
    for (int round = 0; round < rounds; ++round) {
        const double a = round % 2 == 0 ? measured() : baseline();
        const double b = round % 2 == 0 ? baseline() : measured();
        if (a < 0 || b < 0) {
            return false;
        }
        first.push_back(round % 2 == 0 ? a : b);
        second.push_back(round % 2 == 0 ? b : a);
    }
    row->measured = Median(first);
    row->baseline = Median(second);
    return true;
}

// The window just created, brought to the front as OpenPanel does, and
// painted with its children; then closed. The time to the end of the paint.
double PaintedAndClosed(double start, HWND window)
{
    if (window == nullptr) {
        return -1;
    }
    ::RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const double time = bench::NowMicroseconds() - start;
    ::DestroyWindow(window);
    Pump();
    return time;
}

// Each panel's window size at its last opening: a panel replaces its
// template's size with its pictures' size, and the bare dialog takes the
// same size, so both paint the same area.
SIZE gPanelSizes[kPanelCount] = {};

double PanelOpening(PanelId panel)
{
    const double start = bench::NowMicroseconds();
    OpenPanel(panel);
    RECT frame{};
    if (::GetWindowRect(PanelWindow(panel), &frame)) {
        gPanelSizes[panel] = {frame.right - frame.left, frame.bottom - frame.top};
    }
    return PaintedAndClosed(start, PanelWindow(panel));
}

// What a bare dialog does at its initialisation, as a panel does before
// it shows: take the panel's size, and fill its list, if it is given one.
struct BareSetUp {
    SIZE size;
    int listId;
    int items;
};

INT_PTR CALLBACK BareDialogProc(HWND window, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    const auto* setUp = reinterpret_cast<const BareSetUp*>(lParam);
    ::SetWindowPos(window, nullptr, 0, 0, setUp->size.cx, setUp->size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    const HWND list = setUp->listId != 0 ? ::GetDlgItem(window, setUp->listId) : nullptr;
    if (list != nullptr) {
        ::SendMessageA(list, WM_SETREDRAW, FALSE, 0);
        for (int i = 0; i < setUp->items; ++i) {
            ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Object number"));
        }
        ::SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    }
    return TRUE;
}

HWND CreateBareDialog(PanelId panel, int listId = 0, int items = 0)
{
    const BareSetUp setUp{gPanelSizes[panel], listId, items};
    return ::CreateDialogParamA(PanelInstance(), MAKEINTRESOURCEA(kPanels[panel].templateId), PanelOwner(),
                                BareDialogProc, reinterpret_cast<LPARAM>(&setUp));
}

// A bare dialog of the panel's template and size, brought to the front and
// painted as a panel is. With a list of many items against one, it shows
// what a long list costs the platform alone (its scroll bar, above all,
// which a list of one item lacks).
double BareOpening(PanelId panel, int listId = 0, int items = 0)
{
    const double start = bench::NowMicroseconds();
    const HWND window = CreateBareDialog(panel, listId, items);
    if (window != nullptr) {
        ::SetActiveWindow(PanelOwner());
        ::SetForegroundWindow(window);
    }
    return PaintedAndClosed(start, window);
}

// The long list's opening against the short one's grown as much as the
// bare dialog's grows with the same lists: the growth that is the panel's
// own.
bool AddBeyondPlatformRow(const Row& panelRow, PanelId panel, int listId, std::vector<Row>* rows)
{
    Row bare{"", 0, 0, 0};
    if (!Alternate(
            kOpeningRounds, [&] { return BareOpening(panel, listId, kRecords); },
            [&] { return BareOpening(panel, listId, 1); }, &bare)) {
        std::printf("the bare %s dialog did not open\n", kPanelCaptions[panel]);
        return false;
    }
    rows->push_back({"  the same, beyond the bare dialog's growth with the same list", panelRow.measured,
                     panelRow.baseline * bare.measured / bare.baseline, panelRow.goal});
    return true;
}

// Points the process at an installation and loads its catalogue.
bool UseInstallation(const bench::BenchInstallation& installation)
{
    ReleaseObjectDatabase();
    RedirectSettingsRootForTests(installation.Root().c_str());
    return LoadObjectDatabase();
}

// Every object but the starting one owned (once), or not.
void OwnAll(bool all)
{
    for (int n = 0; n < kRecords; ++n) {
        if (n != kStartingObject) {
            all ? AddOwnedObject(n) : UseOwnedObject(n);
        }
    }
}

// Requests go through the client library, as a pet program's do.
double TimedUse(int32_t object)
{
    const double start = bench::NowMicroseconds();
    cd_use_object(object);
    return bench::NowMicroseconds() - start;
}

// The painting that uses which scroll the list leave for a moment after the
// last of them: from when the server ends the list's hold until the panel is
// painted (this process asks for the painting, and waits for it). Negative
// when the hold did not end.
double HeldPaintingTime(HWND panel)
{
    const HWND list = ::GetDlgItem(panel, IDC_OWNED_ITEMS_LIST);
    const double deadline = bench::NowMicroseconds() + 2e6;
    while (ListPaintingHeld(list)) {
        if (bench::NowMicroseconds() > deadline) {
            return -1;
        }
        ::SwitchToThread();
    }
    const double start = bench::NowMicroseconds();
    ::RedrawWindow(panel, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    return bench::NowMicroseconds() - start;
}

// A server whose pet owns a thousand of each of the 500 objects, so every
// use leaves its object listed. Rounds alternate the panel closed and open;
// while open, a use either selects another object (the list scrolls to it)
// or uses the selected one again.
bool MeasureUses(const std::string& root, std::vector<Row>* rows)
{
    std::vector<int32_t> counts(kRecords, 1000);
    RegKey key;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, root.c_str(), 0, KEY_SET_VALUE, key.Receive()) != ERROR_SUCCESS ||
        ::RegSetValueExA(key.Get(), "ownedItems", 0, REG_BINARY, reinterpret_cast<const BYTE*>(counts.data()),
                         static_cast<DWORD>(counts.size() * sizeof(int32_t))) != ERROR_SUCCESS) {
        std::printf("the owned counts could not be stored\n");
        return false;
    }
    test::ServerProcess server;
    if (!server.Start(root)) {
        std::printf("the server did not start\n");
        return false;
    }
    // Looked up now, so that no measured use finds the server's window first.
    if (cd_find_server(nullptr) != CD_OK || cd_tidy_registry() != CD_OK) {  // no saving in the background
        std::printf("the server did not answer\n");
        return false;
    }
    std::vector<double> closed;
    std::vector<double> moving;
    std::vector<double> again;
    std::vector<double> closedBursts;
    std::vector<double> movingBursts;  // with the painting they leave for after
    int32_t next = 1;
    for (int round = 0; round < kUseRounds; ++round) {
        double burst = 0;
        for (int i = 0; i < kUsesPerRound; ++i) {
            closed.push_back(TimedUse(next++ % kRecords));
            burst += closed.back();
        }
        closedBursts.push_back(burst);
        cd_invoke_use();
        const HWND panel = test::FindProcessWindow(server.ProcessId(), nullptr, "Owned Items");
        if (panel == nullptr) {
            std::printf("Owned Items did not open in the server\n");
            return false;
        }
        for (int i = 0; i < kUsesPerRound; ++i) {
            again.push_back(TimedUse(0));  // "Object number 0", selected at the opening
        }
        burst = 0;
        for (int i = 0; i < kUsesPerRound; ++i) {
            moving.push_back(TimedUse(next++ % kRecords));
            burst += moving.back();
        }
        const double painting = HeldPaintingTime(panel);
        if (painting < 0) {
            std::printf("the list was still held from painting after the uses\n");
            return false;
        }
        movingBursts.push_back(burst + painting);
        DWORD_PTR ignored = 0;
        // A panel's own window, closed as its close button would: no request does it.
        ::SendMessageTimeoutA(panel, WM_CLOSE, 0, 0, SMTO_NORMAL, 10000, &ignored);
    }
    server.Close();
    const double closedMedian = Median(closed);
    rows->push_back(
        {"PetUseObj, Owned Items open (500 listed), selecting another vs closed", Median(moving), closedMedian, 3.0});
    rows->push_back({"  25 such uses and the painting left for after them, vs 25 closed", Median(movingBursts),
                     Median(closedBursts), 3.0});
    rows->push_back(
        {"PetUseObj, Owned Items open (500 listed), the selected one vs closed", Median(again), closedMedian, 3.0});
    return true;
}

bool MeasureStartups(const std::string& root, std::vector<Row>* rows)
{
    Row row{"start-up to first answer (500 records) vs floor program", 0, 0, 1.05};
    const auto startup = [&root](const char* program) {
        test::ServerProcess server;
        const double time = bench::TimeToFirstAnswer(&server, program, root);
        if (time >= 0) {
            cd_tidy_registry();  // the floor saves nothing either
            server.Close();
        }
        return time;
    };
    if (!Alternate(
            kStartupRounds, [&] { return startup("CareDepotUnderTest.exe"); },
            [&] { return startup("transport_floor.exe"); }, &row)) {
        std::printf("a start-up failed\n");
        return false;
    }
    rows->push_back(row);
    return true;
}

LRESULT CALLBACK OwnerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefWindowProcA(window, message, wParam, lParam);
}

bool MeasurePanels(const bench::BenchInstallation& large, const bench::BenchInstallation& small, std::vector<Row>* rows)
{
    if (!UseInstallation(large)) {
        std::printf("catalogue load failed\n");
        return false;
    }
    LoadPetState();            // a new owner: object 68 only
    PanelOpening(kShopPanel);  // warm-up: first loads of code and resources
    BareOpening(kShopPanel);
    // The bare dialogs' lists hold as many items as the panels list here:
    // the whole catalogue in the Shop, the one owned object in Owned Items.
    struct BareList {
        int id;
        int items;
    };
    BareList bareLists[kPanelCount] = {};
    bareLists[kShopPanel] = {IDC_SHOP_LIST, kRecords};
    bareLists[kOwnedItemsPanel] = {IDC_OWNED_ITEMS_LIST, 1};
    for (int panel = 0; panel < kPanelCount; ++panel) {
        const auto id = static_cast<PanelId>(panel);
        const BareList list = bareLists[id];
        Row row{std::string(kPanelCaptions[id]) + " opening to first paint vs bare dialog", 0, 0, 1.25};
        if (!Alternate(
                kOpeningRounds, [id] { return PanelOpening(id); },
                [id, list] { return BareOpening(id, list.id, list.items); }, &row)) {
            std::printf("%s did not open\n", kPanelCaptions[id]);
            return false;
        }
        rows->push_back(row);
    }

    Row shop{"Shop opening, 500 records vs 1", 0, 0, 1.2};
    bool loaded = true;
    const auto shopOn = [&loaded](const bench::BenchInstallation& installation) {
        loaded = loaded && UseInstallation(installation);
        return loaded ? PanelOpening(kShopPanel) : -1;
    };
    if (!Alternate(
            kOpeningRounds, [&] { return shopOn(large); }, [&] { return shopOn(small); }, &shop) ||
        !UseInstallation(large)) {
        std::printf("the Shop did not open on both catalogues\n");
        return false;
    }
    rows->push_back(shop);
    if (!AddBeyondPlatformRow(shop, kShopPanel, IDC_SHOP_LIST, rows)) {
        return false;
    }

    Row owned{"Owned Items opening, 500 owned vs 1", 0, 0, 1.3};
    const auto ownedOpening = [](bool all) {
        OwnAll(all);
        const double time = PanelOpening(kOwnedItemsPanel);
        OwnAll(false);
        return time;
    };
    if (!Alternate(
            kOpeningRounds, [&] { return ownedOpening(true); }, [&] { return ownedOpening(false); }, &owned)) {
        std::printf("Owned Items did not open\n");
        return false;
    }
    rows->push_back(owned);
    return AddBeyondPlatformRow(owned, kOwnedItemsPanel, IDC_OWNED_ITEMS_LIST, rows);
}

}  // namespace

int main()
{
    if (!bench::ProgramsBeside({"CareDepotUnderTest.exe", "transport_floor.exe"})) {
        return bench::RefuseFigures("the programs it measures are missing");
    }
    bench::BenchInstallation large(kRecords);
    bench::BenchInstallation small(1);
    if (!large.Ready() || !small.Ready() || !large.WriteObjectPictures(kRecords) || !small.WriteObjectPictures(1)) {
        return bench::RefuseFigures("the benchmark's installations could not be made");
    }

    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = OwnerProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "CareDepotBenchOwner";
    ::RegisterClassA(&windowClass);
    HWND owner = ::CreateWindowExA(0, windowClass.lpszClassName, "owner", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, nullptr,
                                   nullptr, windowClass.hInstance, nullptr);
    if (owner == nullptr) {
        return bench::RefuseFigures("no owner window");
    }
    SetPanelOwner(windowClass.hInstance, owner);
    RegisterRequestMessages();
    ConnectPetStateToPanels(nullptr);
    MeasureSystemFontAscent(owner);

    std::vector<Row> rows;
    const bool measured = MeasurePanels(large, small, &rows);
    ::DestroyWindow(owner);
    if (!measured || !MeasureUses(large.Root(), &rows) || !MeasureStartups(large.Root(), &rows)) {
        return bench::RefuseFigures("a measurement's set-up failed");
    }
    if (bench::ChecksFailed()) {
        return bench::RefuseFigures("a request was not answered");
    }
    std::printf("medians of alternated rounds, microseconds: measured vs baseline, ratio (goal)\n");
    for (const Row& row : rows) {
        const double ratio = row.measured / row.baseline;
        std::printf("%-72s %8.0f %8.0f  %5.2f (%s %.2f)\n", row.what.c_str(), row.measured, row.baseline, ratio,
                    ratio <= row.goal ? "within" : "over", row.goal);
    }
    return 0;
}
