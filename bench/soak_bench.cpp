// Soak: the test build of the server under several companion-like client
// processes sending a mix of requests for a while. Prints the request rate,
// whether every +1 of money arrived, wrong or unanswered answers, and the
// server's handles, GDI objects, USER objects and private bytes at start,
// middle and end.
//   soak_bench [SECONDS (60)] [CLIENTS (6)]
// Each client is this program again, started with --client.
#include <windows.h>

#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/handles.h"
#include "bench_installation.h"
#include "care_depot/client.h"
#include "catalogue/catalogue_image.h"
#include "server_probe.h"
#include "server_process.h"
#include "settings/settings_store.h"

namespace {

using namespace care;

constexpr int kRecordCount = 100;
constexpr int kMaxClients = 8;
constexpr uint32_t kStartMoney = 1000;
constexpr uint32_t kRequestTimeoutMs = 10000;
constexpr char kFixtureAttributes[] = "EFG";  // every bench object's attributes
constexpr char kFixtureType[] = "food";       // every bench object's type, other case

// What a client counted, written into the bench's tally block when it ends.
struct ClientTally {
    // Counts every send, answered or not, so the unanswered ones are part of it.
    int64_t requests;
    int64_t moneyAdded;  // the sum of the PetAddMoney amounts that were answered
    // Answers that came but failed their check. An unanswered request is not counted here as well.
    int64_t wrongAnswers;
    int64_t unanswered;
};

// The bench's process id in the name keeps two benches running at once from sharing one block.
std::string TallyName(DWORD benchProcessId) { return "Local\\CareDepotSoakTally-" + std::to_string(benchProcessId); }

// ---- Client side ----------------------------------------------------------
// A client sends through the client library, as pet programs and our own
// tools do: the library finds the server, takes the block lock and makes
// each block.

struct Client {
    int index;
    ClientTally tally;
};

// Counts one request; true when the server answered it.
bool Counted(Client& client, cd_result result)
{
    ++client.tally.requests;
    if (result != CD_OK) {
        ++client.tally.unanswered;
    }
    return result == CD_OK;
}

// Each request of the mix sends once and says whether the answer was right.
// Objects differ between clients, so an answer meant for another client shows.
int32_t ObjectFor(const Client& client, int iteration) { return (client.index * 13 + iteration) % kRecordCount; }

bool AddOne(Client& client, int)
{
    if (Counted(client, cd_add_money(1))) {
        ++client.tally.moneyAdded;
    }
    return true;
}

bool StatsGet(Client& client, int)
{
    int32_t stats[CD_STAT_COUNT];
    if (!Counted(client, cd_stats_get(stats))) {
        return true;
    }
    return std::all_of(stats, stats + CD_STAT_COUNT, [](int32_t value) { return value >= 0 && value <= 1000; });
}

bool StatsObj(Client& client, int iteration)
{
    Counted(client, cd_stats_obj(ObjectFor(client, iteration)));
    return true;
}

bool ObjectAttr(Client& client, int iteration)
{
    char text[56];
    int32_t length = -1;
    if (!Counted(client, cd_object_attr(ObjectFor(client, iteration), text, sizeof(text), &length))) {
        return true;
    }
    return length == 3 && std::strcmp(text, kFixtureAttributes) == 0;
}

bool ObjectType(Client& client, int iteration)
{
    int32_t isType = -1;
    if (!Counted(client, cd_object_type(ObjectFor(client, iteration), kFixtureType, &isType))) {
        return true;
    }
    return isType == 1;
}

bool ParamGet(Client& client, int iteration)
{
    const int32_t object = ObjectFor(client, iteration);
    int32_t params[CD_PARAM_COUNT] = {-1};
    if (!Counted(client, cd_param_get(object, params))) {
        return true;
    }
    return params[0] == object;  // the bench's first param is the object number
}

bool GetDays(Client& client, int)
{
    int32_t days = -1;
    return !Counted(client, cd_get_days(&days)) || days >= 0;
}

bool UseObj(Client& client, int iteration)
{
    Counted(client, cd_use_object(ObjectFor(client, iteration)));
    return true;
}

bool Visible(Client& client, int iteration)
{
    Counted(client, cd_visible(iteration % 2 == 0 ? 1 : 0));
    return true;
}

template <cd_result (*invoke)()>
bool Invoke(Client& client, int)
{
    Counted(client, invoke());
    return true;
}

using MixRequest = bool (*)(Client& client, int iteration);

// One pass of the mix; money weighs most, as the companions send it most.
// clang-format off
const MixRequest kMix[] = {
    AddOne, StatsGet, AddOne, StatsObj, ObjectAttr, AddOne, ParamGet, GetDays, ObjectType,
    AddOne, UseObj,   StatsGet, Visible, Invoke<cd_invoke_stats>, AddOne, Invoke<cd_invoke_use>,
};
// clang-format on

int RunClient(int index, int seconds, DWORD benchProcessId)
{
    if (index < 0 || index >= kMaxClients) {
        return 2;
    }
    KernelHandle tallyMapping(::OpenFileMappingA(FILE_MAP_WRITE, FALSE, TallyName(benchProcessId).c_str()));
    MappedView tallies(tallyMapping ? ::MapViewOfFile(tallyMapping.Get(), FILE_MAP_WRITE, 0, 0, 0) : nullptr);
    if (!tallies) {
        return 2;
    }
    cd_set_timeout(kRequestTimeoutMs);
    Client client{index, {}};
    const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    for (int iteration = 0; ::GetTickCount64() < end; ++iteration) {
        for (MixRequest request : kMix) {
            if (!request(client, iteration)) {
                ++client.tally.wrongAnswers;
            }
        }
    }
    std::memcpy(static_cast<ClientTally*>(tallies.Get()) + index, &client.tally, sizeof(client.tally));
    return 0;
}

// ---- Bench side -----------------------------------------------------------

struct ServerFigures {
    DWORD handles = 0;
    int gdiObjects = -1;  // -1: the probe could not be read
    // Windows only: the server's top-level windows and all their descendants.
    int userObjects = 0;
    SIZE_T privateBytes = 0;
};

BOOL CALLBACK CountChild(HWND, LPARAM context)
{
    // EnumChildWindows visits grandchildren too, so this callback only counts and does not descend
    // itself.
    ++*reinterpret_cast<int*>(context);
    return TRUE;
}

struct WindowCount {
    DWORD processId;
    int windows;
};

BOOL CALLBACK CountTopLevel(HWND window, LPARAM context)
{
    auto* count = reinterpret_cast<WindowCount*>(context);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    // EnumWindows lists the windows of every process, hence the filter. For a matching window with
    // three descendants the count rises by 1 here and by 3 in CountChild, 4 in all.
    if (owner == count->processId) {
        ++count->windows;
        ::EnumChildWindows(window, CountChild, reinterpret_cast<LPARAM>(&count->windows));
    }
    return TRUE;
}

// One row of the system's handle table (SystemHandleInformation, class 16).
struct SystemHandleEntry {
    ULONG processId;
    BYTE objectType;
    BYTE flags;
    USHORT handle;
    PVOID object;
    ACCESS_MASK access;
};

struct SystemHandleTable {
    ULONG count;
    // The first of count rows. The rest follow it in the caller's buffer, past the declared array
    // length.
    SystemHandleEntry entries[1];
};

constexpr SYSTEM_INFORMATION_CLASS kSystemHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(16);
constexpr NTSTATUS kInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);

// GetProcessHandleCount answers 0 under Wine; the system's handle table
// still lists every handle with its process.
DWORD CountHandlesInSystemTable(DWORD processId)
{
    // Starts at 1 MiB and doubles while the system reports the buffer as too short, at most six
    // times, up to 64 MiB. Doubling leaves room for handles opened between two calls.
    std::vector<BYTE> buffer(1 << 20);
    ULONG needed = 0;
    NTSTATUS status;
    while ((status = ::NtQuerySystemInformation(kSystemHandleInformation, buffer.data(),
                                                static_cast<ULONG>(buffer.size()), &needed)) == kInfoLengthMismatch &&
           buffer.size() < (64u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    // Covers both another error and a table that did not fit in 64 MiB. The figure is then 0.
    if (status != 0) {
        return 0;
    }
    const auto* table = reinterpret_cast<const SystemHandleTable*>(buffer.data());
    DWORD count = 0;
    for (ULONG n = 0; n < table->count; ++n) {
        count += table->entries[n].processId == processId;
    }
    return count;
}

// Waits until the probe has published twice more, so that one publication
// was taken wholly after this moment; bounded, since a probe that stops
// leaves its last figures.
void WaitForProbe(DWORD processId)
{
    KernelHandle mapping(::OpenFileMappingA(FILE_MAP_READ, FALSE, test::ServerProbeName(processId).c_str()));
    MappedView view(mapping ? ::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0) : nullptr);
    // Copies the probe's block afresh on each call, so the loop sees what the server has published
    // since.
    const auto updates = [&view] {
        test::ServerProbe published;
        std::memcpy(&published, view.Get(), sizeof(published));
        return published.updates;
    };
    const uint32_t from = view ? updates() : 0;
    // If the count was 7 on entry, the loop ends at 9: publication 8 may have begun before the
    // call, but 9 began after it. Without a view it ends at once, and otherwise after 10 seconds
    // at the latest.
    for (const ULONGLONG deadline = ::GetTickCount64() + 10000;
         view && updates() - from < 2 && ::GetTickCount64() < deadline;) {
        ::Sleep(10);
    }
}

ServerFigures MeasureServer(HANDLE process, DWORD processId)
{
    ServerFigures figures;
    // A count of 0 is treated like a failed call, since a running server has handles, and the
    // system's table is counted instead.
    if (!::GetProcessHandleCount(process, &figures.handles) || figures.handles == 0) {
        figures.handles = CountHandlesInSystemTable(processId);
    }
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof(memory);
    // If this call fails, privateBytes stays 0.
    if (::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof(memory))) {
        // Wine leaves PrivateUsage 0; the commit charge is the same figure.
        figures.privateBytes = memory.PrivateUsage != 0 ? memory.PrivateUsage : memory.PagefileUsage;
    }
    KernelHandle probeMapping(::OpenFileMappingA(FILE_MAP_READ, FALSE, test::ServerProbeName(processId).c_str()));
    MappedView probe(probeMapping ? ::MapViewOfFile(probeMapping.Get(), FILE_MAP_READ, 0, 0, 0) : nullptr);
    // Without a probe block gdiObjects keeps its -1, which PrintFigures prints as it is.
    if (probe) {
        test::ServerProbe published;
        std::memcpy(&published, probe.Get(), sizeof(published));
        figures.gdiObjects = published.liveGdiObjects;
    }
    WindowCount count{processId, 0};
    ::EnumWindows(CountTopLevel, reinterpret_cast<LPARAM>(&count));
    figures.userObjects = count.windows;
    return figures;
}

void PrintFigures(const char* when, const ServerFigures& figures)
{
    std::printf("  %-6s handles %5lu   GDI objects %4d   USER objects (windows) %4d   private bytes %8.1f KiB\n", when,
                static_cast<unsigned long>(figures.handles), figures.gdiObjects, figures.userObjects,
                static_cast<double>(figures.privateBytes) / 1024.0);
}

bool StartClient(int index, int seconds, PROCESS_INFORMATION* info)
{
    char program[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, program, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return false;
    }
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a + chain.
    std::string line(1, '"');
    line.append(program, length).append("\" --client ").append(std::to_string(index)).push_back(' ');
    line.append(std::to_string(seconds)).push_back(' ');
    line.append(std::to_string(::GetCurrentProcessId()));
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    return ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, info) !=
           FALSE;
}

uint32_t SavedMoney(const std::string& root)
{
    // Stays 0 when the value is missing, so the money check then reports a difference.
    DWORD money = 0;
    DWORD size = sizeof(money);
    ::RegGetValueA(HKEY_CURRENT_USER, root.c_str(), kMoneyValue, RRF_RT_REG_DWORD, nullptr, &money, &size);
    return money;
}

int RunBench(int seconds, int clientCount)
{
    if (!bench::ProgramsBeside({"CareDepotUnderTest.exe"})) {
        return bench::RefuseFigures("the server it measures is missing");
    }
    bench::BenchInstallation installation(kRecordCount);
    const DWORD startMoney = kStartMoney;
    if (!installation.Ready() || ::RegSetKeyValueA(HKEY_CURRENT_USER, installation.Root().c_str(), kMoneyValue,
                                                   REG_DWORD, &startMoney, sizeof(startMoney)) != ERROR_SUCCESS) {
        return bench::RefuseFigures("the benchmark's installation could not be made");
    }

    KernelHandle tallyMapping(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                   sizeof(ClientTally) * kMaxClients,
                                                   TallyName(::GetCurrentProcessId()).c_str()));
    MappedView tallies(tallyMapping ? ::MapViewOfFile(tallyMapping.Get(), FILE_MAP_ALL_ACCESS, 0, 0, 0) : nullptr);
    test::ServerProcess server;
    ::SetEnvironmentVariableA("CARE_DEPOT_TEST_PROBE", "1");  // the test server publishes its figures
    if (!tallies || !server.Start(installation.Root())) {
        return bench::RefuseFigures("the server did not start");
    }
    KernelHandle serverProcess(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, server.ProcessId()));
    WaitForProbe(server.ProcessId());
    const ServerFigures atStart = MeasureServer(serverProcess.Get(), server.ProcessId());

    std::vector<KernelHandle> clients;
    for (int index = 0; index < clientCount; ++index) {
        PROCESS_INFORMATION info{};
        if (!StartClient(index, seconds, &info)) {
            std::printf("client %d did not start\n", index);
            return bench::RefuseFigures("a client did not start");
        }
        ::CloseHandle(info.hThread);
        clients.emplace_back(info.hProcess);
    }
    const double started = bench::NowMicroseconds();
    ::Sleep(static_cast<DWORD>(seconds) * 500);
    const ServerFigures inMiddle = MeasureServer(serverProcess.Get(), server.ProcessId());
    int failedClients = 0;
    for (const KernelHandle& client : clients) {
        DWORD code = 1;
        ::WaitForSingleObject(client.Get(), INFINITE);
        ::GetExitCodeProcess(client.Get(), &code);
        failedClients += code != 0;
    }
    const double elapsed = (bench::NowMicroseconds() - started) / 1e6;
    WaitForProbe(server.ProcessId());
    const ServerFigures atEnd = MeasureServer(serverProcess.Get(), server.ProcessId());
    const DWORD exitCode = server.Close();
    // A client that did not run to its end left no tally: the rate and the
    // money check would count without it.
    if (failedClients != 0) {
        std::printf("%d client(s) ended with a failure\n", failedClients);
        return bench::RefuseFigures("not every client ran to its end");
    }

    ClientTally total{};
    const auto* tally = static_cast<const ClientTally*>(tallies.Get());
    for (int index = 0; index < clientCount; ++index) {
        total.requests += tally[index].requests;
        total.moneyAdded += tally[index].moneyAdded;
        total.wrongAnswers += tally[index].wrongAnswers;
        total.unanswered += tally[index].unanswered;
    }
    const uint32_t expected = kStartMoney + static_cast<uint32_t>(total.moneyAdded);
    const uint32_t saved = SavedMoney(installation.Root());

    std::printf("soak: %d client processes for %d s (%.1f s measured), server exit code %lu\n", clientCount, seconds,
                elapsed, static_cast<unsigned long>(exitCode));
    std::printf("  requests %lld, %.0f per second; unanswered %lld; wrong answers %lld\n",
                static_cast<long long>(total.requests), static_cast<double>(total.requests) / elapsed,
                static_cast<long long>(total.unanswered), static_cast<long long>(total.wrongAnswers));
    std::printf("  money: start %u + %lld additions of 1 = %u expected, %u saved: %s\n", kStartMoney,
                static_cast<long long>(total.moneyAdded), expected, saved, saved == expected ? "exact" : "DIFFERS");
    PrintFigures("start", atStart);
    PrintFigures("middle", inMiddle);
    PrintFigures("end", atEnd);
    return 0;
}

int Argument(int argc, char** argv, int index, int fallback)
{
    // atoi gives 0 for text that is not a number, and main refuses 0 for both arguments.
    return index < argc ? std::atoi(argv[index]) : fallback;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--client") == 0) {
        return RunClient(std::atoi(argv[2]), std::atoi(argv[3]),
                         static_cast<DWORD>(std::strtoul(argv[4], nullptr, 10)));
    }
    const int seconds = Argument(argc, argv, 1, 60);
    const int clients = Argument(argc, argv, 2, 6);
    if (seconds < 1 || clients < 1 || clients > kMaxClients) {
        std::printf("usage: soak_bench [SECONDS (at least 1, default 60)] [CLIENTS (1 to %d, default 6)]\n",
                    kMaxClients);
        return 2;
    }
    return RunBench(seconds, clients);
}
