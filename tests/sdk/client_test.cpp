// The client library against the test build of the server as a process, and
// against what can go wrong around it: no server, a server that never
// answers, a request block that another holder keeps.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/handles.h"
#include "care_depot/client.h"
#include "scratch_registry.h"
#include "server_process.h"
#include "settings/settings_store.h"
#include "transport/panel_rows.h"
#include "transport/request_block_lock.h"
#include "transport/server_mutex.h"

namespace care::test {
namespace {

// Used where a call is expected to fail by waiting. The silent-server test makes twenty such
// calls, so at 300 ms each it waits about 6 seconds even if every call uses its whole timeout.
constexpr uint32_t kShortTimeoutMs = 300;

// Each function of the library with harmless arguments, by name.
struct Call {
    const char* name;
    std::function<cd_result()> call;
};

// Leaves out cd_find_server and cd_close_server, because the tests that walk this list expect one
// and the same failure from every entry. Closing with no server running answers CD_OK, for
// example, so those tests check it apart.
std::vector<Call> EveryFunction()
{
    // Static, so that the lambdas can use these without capturing them and the buffers still exist
    // when the calls run after this function has returned. The calls share them, so they are to be
    // run one at a time.
    static int32_t values[8] = {};
    static char text[16] = {};
    static int32_t number = 0;
    return {
        {"cd_stats_obj", [] { return cd_stats_obj(0); }},
        {"cd_stats_exp", [] { return cd_stats_exp(values); }},
        {"cd_stats_get", [] { return cd_stats_get(values); }},
        {"cd_object_type", [] { return cd_object_type(0, "Food", &number); }},
        {"cd_object_attr", [] { return cd_object_attr(0, text, sizeof(text), &number); }},
        {"cd_param_get", [] { return cd_param_get(0, values); }},
        {"cd_invoke_stats", [] { return cd_invoke_stats(); }},
        {"cd_invoke_use", [] { return cd_invoke_use(); }},
        {"cd_invoke_shop", [] { return cd_invoke_shop(); }},
        {"cd_invoke_info", [] { return cd_invoke_info(); }},
        {"cd_invoke_photo", [] { return cd_invoke_photo(); }},
        {"cd_invoke_luminary", [] { return cd_invoke_luminary(); }},
        {"cd_invoke_credits", [] { return cd_invoke_credits(); }},
        {"cd_main_window", [] { return cd_main_window(nullptr); }},
        {"cd_use_object", [] { return cd_use_object(0); }},
        {"cd_visible", [] { return cd_visible(1); }},
        {"cd_add_money", [] { return cd_add_money(0); }},
        {"cd_get_days", [] { return cd_get_days(&number); }},
        {"cd_tidy_registry", [] { return cd_tidy_registry(); }},
    };
}

// The pet window as a test plays it: records each PetUpdateShare and, inside
// the notification, asks for the statistics and may close the server.
struct PetWindowPlay {
    std::vector<int32_t> updates;
    // Starts as a failure, so that a notification that never came cannot pass for a request that
    // was answered.
    cd_result statsInside = CD_NO_ANSWER;
    int32_t healthInside = -1;
    bool closeServer = false;
    cd_result closeInside = CD_NO_ANSWER;
};
// Global because the window procedure is a plain function with no object of its own. SetUp resets
// it, so no test sees the notices of an earlier one.
PetWindowPlay gPet;

// Runs on the test's own thread, which created the window. The tests have no message loop, so a
// notice is handled while that thread waits inside a library call such as cd_use_object, and its
// record is complete when the call returns.
LRESULT CALLBACK PetWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The zero check keeps WM_NULL, whose number is 0, from counting as a notice if the library
    // has no message number to give.
    if (message != 0 && message == cd_update_share_message()) {
        gPet.updates.push_back(static_cast<int32_t>(lParam));
        int32_t stats[CD_STAT_COUNT] = {};
        // A request nested in another: the use that caused this notice is still waiting for its
        // own answer.
        gPet.statsInside = cd_stats_get(stats);
        gPet.healthInside = stats[CD_STAT_HEALTH];
        // Comes after the statistics request, which needs a server that is still running.
        if (gPet.closeServer) {
            gPet.closeInside = cd_close_server();
        }
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

using OwnedWindow = UniqueHandle<NullableTraits<HWND, ::DestroyWindow>>;

// The window belongs to the calling thread, so this must be called on the thread that is to hear
// the notices. A second registration of the class in the same process would fail, but the class
// would still be there and the window would still be created.
OwnedWindow CreatePetWindow()
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = PetWindowProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "CareDepotSdkTestPet";
    ::RegisterClassA(&windowClass);
    return OwnedWindow(::CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                         windowClass.hInstance, nullptr));
}

// A window of the server's class and title on a thread that never looks at
// its messages until it is let go: a hung server.
class SilentServer {
public:
    // Returns once the window exists, or after ten seconds at the latest, so that a test does not
    // look for the server before it can be found.
    SilentServer()
    {
        // A message sent from another thread is handled only when the window's own thread looks at
        // its messages. This thread goes straight into a plain wait on an event, so the sender
        // gets no answer however long it waits.
        thread_ = std::thread([this] {
            WNDCLASSA windowClass{};
            windowClass.lpfnWndProc = ::DefWindowProcA;
            windowClass.hInstance = ::GetModuleHandleA(nullptr);
            windowClass.lpszClassName = "CareDepot";
            ::RegisterClassA(&windowClass);
            const HWND window = ::CreateWindowExA(0, "CareDepot", "Care Depot", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                                                  nullptr, nullptr, windowClass.hInstance, nullptr);
            ::SetEvent(created_.Get());
            ::WaitForSingleObject(release_.Get(), INFINITE);
            ::DestroyWindow(window);
            ::UnregisterClassA("CareDepot", windowClass.hInstance);
        });
        ::WaitForSingleObject(created_.Get(), 10000);
    }
    // The window is destroyed on the thread that created it, as Windows requires. The join makes
    // sure that the window and its class are gone before the next test looks for a server.
    ~SilentServer()
    {
        ::SetEvent(release_.Get());
        thread_.join();
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

private:
    KernelHandle created_{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    KernelHandle release_{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    std::thread thread_;
};

// Holds the request-block lock from another thread, as another program
// would, until it is let go.
class OtherLockHolder {
public:
    OtherLockHolder()
    {
        // The lock is a local of the thread's function, so the same thread takes it and gives it
        // up. The constructor waits for the event so that the test starts with the lock already
        // held.
        thread_ = std::thread([this] {
            const RequestBlockLock lock;
            ::SetEvent(held_.Get());
            ::WaitForSingleObject(release_.Get(), INFINITE);
        });
        ::WaitForSingleObject(held_.Get(), 10000);
    }
    ~OtherLockHolder() { Release(); }
    OtherLockHolder(const OtherLockHolder&) = delete;
    OtherLockHolder& operator=(const OtherLockHolder&) = delete;
    // May be called more than once: after the first join the thread is no longer joinable, so the
    // destructor then does nothing. The join also means that the lock is already given up when
    // this returns.
    void Release()
    {
        if (thread_.joinable()) {
            ::SetEvent(release_.Get());
            thread_.join();
        }
    }

private:
    KernelHandle held_{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    KernelHandle release_{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    std::thread thread_;
};

class Client : public ScratchRegistry {
protected:
    void SetUp() override
    {
        ScratchRegistry::SetUp();
        // The timeout belongs to the thread, so a short one set by an earlier test on this thread
        // would otherwise carry over.
        cd_set_timeout(CD_DEFAULT_TIMEOUT_MS);
        gPet = {};
    }

    // A catalogue of four objects and a pet with every statistic at 600.
    void Install()
    {
        const std::vector<FixtureObject> objects = {
            {"Food", "Apple", "Crisp.", "EF", 10, {5, 0, 0, 0, 100}, {1, 2, 3, 4}},
            {"Toy", "Ball", "Round.", "ABCDEFGHI", 20, {0, 50}, {5, 6, 7, 8}},
            {"Care", "Brush", "Soft.", "", 40, {-2000}, {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN}},
            {"Gift", "Card", "Kind.", "\xFFZ", 50, {}, {}},
        };
        InstallCatalogue(folder_, objects);
        StorePet(600, 1000, objects.size(), {{1, 3}});
    }

    void StartServer()
    {
        Install();
        ASSERT_TRUE(server_.Start(root_));
    }

    std::vector<int32_t> Stats()
    {
        // Filled with -1, so that a statistic the library did not write cannot pass for a real 0.
        std::vector<int32_t> stats(CD_STAT_COUNT, -1);
        EXPECT_EQ(cd_stats_get(stats.data()), CD_OK);
        return stats;
    }

    // Declared before the server, so it is destroyed after it and the catalogue's folder outlasts
    // the server object.
    ScratchFolder folder_;
    ServerProcess server_;
};

TEST_F(Client, StatisticRequestsReadAndChangeTheStatistics)
{
    StartServer();
    EXPECT_EQ(Stats(), std::vector<int32_t>(8, 600));

    const int32_t deltas[8] = {1, -2, 3, 500, -700, 0, 0, 0};
    ASSERT_EQ(cd_stats_exp(deltas), CD_OK);
    // Results are held between 0 and 1000: 600 + 500 gives 1000 and not 1100, and 600 - 700 gives
    // 0 and not -100.
    EXPECT_EQ(Stats(), (std::vector<int32_t>{601, 598, 603, 1000, 0, 600, 600, 600}));

    ASSERT_EQ(cd_stats_obj(0), CD_OK);  // Apple: Health +5, Hunger +100
    ASSERT_EQ(cd_stats_obj(2), CD_OK);  // Brush: Health -2000
    // Health goes from 601 to 606 with the Apple, then 606 - 2000 stops at 0. Hunger goes from 0
    // to 100.
    EXPECT_EQ(Stats(), (std::vector<int32_t>{0, 598, 603, 1000, 100, 600, 600, 600}));

    // The server does not say that it has no such object; it changes nothing.
    EXPECT_EQ(cd_stats_obj(4), CD_OK);
    EXPECT_EQ(Stats(), (std::vector<int32_t>{0, 598, 603, 1000, 100, 600, 600, 600}));
}

TEST_F(Client, ObjectQueriesAnswerOrSayThatThereIsNoSuchObject)
{
    StartServer();
    int32_t isType = -1;
    // The type is compared without regard to case. A type that does not match is still a
    // successful answer, with 0 in the result; only an object outside the catalogue gives
    // CD_NO_OBJECT.
    EXPECT_EQ(cd_object_type(0, "fOOD", &isType), CD_OK);
    EXPECT_EQ(isType, 1);
    EXPECT_EQ(cd_object_type(1, "Food", &isType), CD_OK);
    EXPECT_EQ(isType, 0);
    EXPECT_EQ(cd_object_type(4, "Food", &isType), CD_NO_OBJECT);

    char text[10];
    int32_t length = -1;
    EXPECT_EQ(cd_object_attr(1, text, sizeof(text), &length), CD_OK);  // 9 characters fit in 10
    EXPECT_STREQ(text, "ABCDEFGHI");
    EXPECT_EQ(length, 9);
    EXPECT_EQ(cd_object_attr(1, text, 9, &length), CD_OK);  // not in 9: the empty text, the true length
    EXPECT_STREQ(text, "");
    EXPECT_EQ(length, 9);
    // No buffer with a size of 0 asks for the length alone. No buffer with any other size is a bad
    // argument.
    EXPECT_EQ(cd_object_attr(1, nullptr, 0, &length), CD_OK);
    EXPECT_EQ(length, 9);
    EXPECT_EQ(cd_object_attr(2, text, sizeof(text), &length), CD_OK);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(length, 0);
    // A first byte like the library's own marker is still an answer.
    EXPECT_EQ(cd_object_attr(3, text, sizeof(text), &length), CD_OK);
    EXPECT_STREQ(text, "\xFFZ");
    EXPECT_EQ(cd_object_attr(4, text, sizeof(text), &length), CD_NO_OBJECT);
    EXPECT_EQ(cd_object_attr(3, text, 2, &length), CD_OK);  // "\xFFZ" in 2 bytes: does not fit
    EXPECT_EQ(length, 2);

    int32_t params[4] = {};
    EXPECT_EQ(cd_param_get(1, params), CD_OK);
    EXPECT_EQ(std::vector<int32_t>(params, params + 4), (std::vector<int32_t>{5, 6, 7, 8}));
    // Four parameters exactly like the library's marker: still the object's.
    EXPECT_EQ(cd_param_get(2, params), CD_OK);
    EXPECT_EQ(std::vector<int32_t>(params, params + 4), std::vector<int32_t>(4, INT32_MIN));
    EXPECT_EQ(cd_param_get(4, params), CD_NO_OBJECT);
    // The largest object number is not negative, so it passes the argument check and is answered
    // like any other number beyond the catalogue.
    EXPECT_EQ(cd_param_get(INT32_MAX, params), CD_NO_OBJECT);
}

TEST_F(Client, ArgumentRequestsChangeWhatTheServerSaves)
{
    StartServer();
    int32_t days = -1;
    ASSERT_EQ(cd_get_days(&days), CD_OK);
    EXPECT_EQ(days, 0);
    // 1000 - 1001 is -1, which is saved as the DWORD 0xFFFFFFFF checked below.
    ASSERT_EQ(cd_add_money(-1001), CD_OK);  // wraps
    ASSERT_EQ(cd_use_object(1), CD_OK);
    ASSERT_EQ(cd_use_object(3), CD_OK);  // none owned: stays 0
    EXPECT_EQ(cd_use_object(4), CD_OK);  // no such object: nothing changes, and the server does not say
    HWND window = nullptr;
    ASSERT_EQ(cd_find_server(&window), CD_OK);
    EXPECT_EQ(window, server_.Window());
    ASSERT_EQ(cd_close_server(), CD_OK);
    // Checked without waiting: a successful close means that the window is already gone. The
    // process may take a little longer, so the saved values are read only after its exit.
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_EQ(server_.WaitForExit(), 0u);

    EXPECT_EQ(Dword("", "Money"), 0xFFFFFFFFu);
    std::vector<uint8_t> owned;
    ASSERT_TRUE(ReadRaw("", "ownedItems", &owned));
    ASSERT_EQ(owned.size(), 16u);
    int32_t counts[4];
    std::memcpy(counts, owned.data(), sizeof(counts));
    EXPECT_EQ(std::vector<int32_t>(counts, counts + 4), (std::vector<int32_t>{0, 2, 0, 0}));
    EXPECT_EQ(cd_close_server(), CD_OK);  // none running
}

TEST_F(Client, TidyRegistryKeepsTheServerFromSaving)
{
    StartServer();
    ASSERT_EQ(cd_add_money(5), CD_OK);
    ASSERT_EQ(cd_tidy_registry(), CD_OK);
    ASSERT_EQ(cd_close_server(), CD_OK);
    EXPECT_EQ(server_.WaitForExit(), 0u);
    // The 5 was accepted before the tidy request, yet the value is still 1000 and not 1005,
    // because the server closed without saving.
    EXPECT_EQ(Dword("", "Money"), 1000u);
}

TEST_F(Client, InvokeRequestsOpenTheirPanelsAndVisibleHidesThem)
{
    StartServer();
    const struct {
        cd_result (*invoke)(void);
        PanelId panel;
    } invokes[] = {
        {cd_invoke_stats, kStatsPanel},       {cd_invoke_use, kOwnedItemsPanel}, {cd_invoke_shop, kShopPanel},
        {cd_invoke_info, kInfoPanel},         {cd_invoke_photo, kPhotoPanel},    {cd_invoke_credits, kCreditsPanel},
        {cd_invoke_luminary, kLuminaryPanel},
    };
    std::vector<HWND> panels;
    for (const auto& row : invokes) {
        ASSERT_EQ(row.invoke(), CD_OK) << kPanelCaptions[row.panel];
        // Looked up once, without polling, because the panel must already be open when the invoke
        // request returns.
        const HWND panel = FindProcessWindow(server_.ProcessId(), nullptr, kPanelCaptions[row.panel]);
        ASSERT_NE(panel, nullptr) << kPanelCaptions[row.panel] << " did not open";
        EXPECT_TRUE(::IsWindowVisible(panel)) << kPanelCaptions[row.panel];
        panels.push_back(panel);
    }
    ASSERT_EQ(cd_visible(0), CD_OK);
    // The same handles are checked after hiding and again after showing, so the panels must be
    // hidden and not destroyed.
    for (HWND panel : panels) {
        EXPECT_FALSE(::IsWindowVisible(panel));
    }
    ASSERT_EQ(cd_visible(2), CD_OK);  // any nonzero shows
    for (HWND panel : panels) {
        EXPECT_TRUE(::IsWindowVisible(panel));
    }
}

TEST_F(Client, PetWindowHearsUsesAndMayAskAndCloseInsideTheNotification)
{
    StartServer();
    const OwnedWindow pet = CreatePetWindow();
    ASSERT_TRUE(pet);
    ASSERT_NE(cd_update_share_message(), 0u);
    ASSERT_EQ(cd_main_window(pet.Get()), CD_OK);

    ASSERT_EQ(cd_use_object(1), CD_OK);
    // Exactly one notice for one use, and it carries -1 and not the number of the object used.
    EXPECT_EQ(gPet.updates, std::vector<int32_t>{-1});
    EXPECT_EQ(gPet.statsInside, CD_OK);  // a request back is answered inside
    EXPECT_EQ(gPet.healthInside, 600);

    // Closing the server from inside the notification: it saves and ends
    // once the notification returns; the use that caused it may or may not
    // get its answer, as the server's window is gone by then.
    gPet.closeServer = true;
    const cd_result use = cd_use_object(1);
    EXPECT_TRUE(use == CD_OK || use == CD_NO_ANSWER) << cd_result_text(use);
    EXPECT_EQ(gPet.closeInside, CD_OK);
    EXPECT_EQ(server_.WaitForExit(), 0u);
    std::vector<uint8_t> owned;
    ASSERT_TRUE(ReadRaw("", "ownedItems", &owned));
    // The low byte of object 1's count, which went from 3 to 2 with the first use and to 1 with
    // the second.
    EXPECT_EQ(owned[4], 1u);  // both uses saved
    EXPECT_EQ(cd_find_server(nullptr), CD_NO_SERVER);
}

TEST_F(Client, WithoutAServerEveryFunctionSaysSoAndSendsNothing)
{
    // An assertion that ends the test, because with a server already running the calls below would
    // really be sent to it.
    ASSERT_EQ(cd_find_server(nullptr), CD_NO_SERVER);
    for (const Call& call : EveryFunction()) {
        EXPECT_EQ(call.call(), CD_NO_SERVER) << call.name;
    }
    EXPECT_EQ(cd_close_server(), CD_OK);
}

TEST_F(Client, AServerThatNeverAnswersTimesOutAndLeavesTheLockFree)
{
    const SilentServer silent;
    cd_set_timeout(kShortTimeoutMs);
    for (const Call& call : EveryFunction()) {
        EXPECT_EQ(call.call(), CD_NO_ANSWER) << call.name;
    }
    EXPECT_EQ(cd_close_server(), CD_NO_ANSWER);
    // The timeout is the calling thread's own.
    uint32_t otherThreads = 0;
    // A new thread starts with the default although this one has set 300 ms. It is joined before
    // its result is read.
    std::thread([&otherThreads] { otherThreads = cd_timeout(); }).join();
    EXPECT_EQ(otherThreads, CD_DEFAULT_TIMEOUT_MS);
    EXPECT_EQ(cd_timeout(), kShortTimeoutMs);
}

TEST_F(Client, ABlockTakenByAnotherHolderIsWaitedForThenReported)
{
    StartServer();
    cd_set_timeout(kShortTimeoutMs);
    int32_t stats[8];
    {
        OtherLockHolder holder;
        // The short timeout also limits the wait for the lock, and the result differs from
        // CD_NO_ANSWER, so a caller can tell a busy block from a silent server.
        EXPECT_EQ(cd_stats_get(stats), CD_BLOCK_BUSY);
        EXPECT_EQ(cd_get_days(stats), CD_OK);  // a request without a block needs no lock
        holder.Release();
        EXPECT_EQ(cd_stats_get(stats), CD_OK);
    }
    {
        // A program that keeps a mapping of the block's name without the lock.
        const KernelHandle stale(
            ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4096, "PetStatsGet"));
        ASSERT_TRUE(stale);
        // The lock is free here, but the block's name already exists. The library reports that as
        // busy and does not use a mapping that somebody else holds.
        EXPECT_EQ(cd_stats_get(stats), CD_BLOCK_BUSY);
        EXPECT_EQ(cd_param_get(1, stats), CD_OK);  // other names are free
    }
    // The name went away with its last handle at the end of the scope, so the same request works
    // again.
    EXPECT_EQ(cd_stats_get(stats), CD_OK);
    EXPECT_EQ(stats[0], 600);
}

TEST_F(Client, ThreadsSendingTheSameBlockRequestGetOnlyTheirOwnAnswers)
{
    StartServer();
    // Each thread counts in its own element, and both are read only after the join, so the
    // counters need no lock.
    int wrong[2] = {};
    const auto ask = [&wrong](int which) {
        const int32_t object = which == 0 ? 0 : 1;
        // The two objects have different texts, so an answer that reached the wrong thread shows
        // up in the comparison.
        const char* expected = which == 0 ? "EF" : "ABCDEFGHI";
        for (int n = 0; n < 150; ++n) {
            char text[16];
            int32_t length = 0;
            if (cd_object_attr(object, text, sizeof(text), &length) != CD_OK || std::strcmp(text, expected) != 0) {
                ++wrong[which];
            }
        }
    };
    std::thread other(ask, 1);
    ask(0);
    other.join();
    EXPECT_EQ(wrong[0], 0);
    EXPECT_EQ(wrong[1], 0);
}

TEST_F(Client, BadArgumentsAreRefusedBeforeAnythingIsSent)
{
    StartServer();
    int32_t values[8] = {};
    char text[4] = {};
    // The lambdas hold references to the buffers above, so the calls must run inside this test.
    const Call calls[] = {
        {"negative object, stats", [] { return cd_stats_obj(-1); }},
        {"negative object, use", [] { return cd_use_object(-1); }},
        {"negative object, type", [&values] { return cd_object_type(-1, "Food", values); }},
        {"negative object, attr", [&] { return cd_object_attr(INT32_MIN, text, sizeof(text), values); }},
        {"negative object, params", [&values] { return cd_param_get(-1, values); }},
        {"no deltas", [] { return cd_stats_exp(nullptr); }},
        {"no statistics", [] { return cd_stats_get(nullptr); }},
        {"no type name", [&values] { return cd_object_type(0, nullptr, values); }},
        {"no is-type", [] { return cd_object_type(0, "Food", nullptr); }},
        {"no text with a size", [&values] { return cd_object_attr(0, nullptr, 4, values); }},
        {"no length", [&text] { return cd_object_attr(0, text, sizeof(text), nullptr); }},
        {"a size beyond 32 bits", [&] { return cd_object_attr(0, text, size_t{1} << 31, values); }},
        {"no parameters", [] { return cd_param_get(0, nullptr); }},
        {"no days", [] { return cd_get_days(nullptr); }},
    };
    for (const Call& call : calls) {
        EXPECT_EQ(call.call(), CD_BAD_ARGUMENT) << call.name;
    }
    // The refused calls left the statistics as they were.
    EXPECT_EQ(Stats(), std::vector<int32_t>(8, 600));
}

// cd_start_server with the test build of the server, which reads its root
// from the environment it inherits.
class ClientStart : public Client {
protected:
    void SetUp() override
    {
        Client::SetUp();
        cd_set_timeout(kStartTimeoutMs);
        program_ = ExecutableFolder() + "CareDepotUnderTest.exe";
    }
    void TearDown() override
    {
        // A server started here is not the ServerProcess's to close.
        HWND window = nullptr;
        if (cd_find_server(&window) == CD_OK) {
            DWORD id = 0;
            ::GetWindowThreadProcessId(window, &id);
            const KernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, id));
            EXPECT_EQ(cd_close_server(), CD_OK);
            EXPECT_EQ(::WaitForSingleObject(process.Get(), kStartTimeoutMs), WAIT_OBJECT_0);
        }
        Client::TearDown();
    }
    void UseRoot(const std::string& root) { ::SetEnvironmentVariableA("CARE_DEPOT_TEST_ROOT", root.c_str()); }

    static constexpr uint32_t kStartTimeoutMs = 30000;
    std::string program_;
};

TEST_F(ClientStart, StartsTheServerWhenNoneAnswersAndNothingWhenOneDoes)
{
    Install();
    UseRoot(root_);
    uint32_t detail = 99;
    ASSERT_EQ(cd_start_server(program_.c_str(), &detail), CD_OK);
    EXPECT_EQ(detail, 0u);
    HWND started = nullptr;
    ASSERT_EQ(cd_find_server(&started), CD_OK);
    EXPECT_EQ(Stats(), std::vector<int32_t>(8, 600));  // it serves this root's pet
    EXPECT_FALSE(::IsWindowVisible(started));

    // One answers: no program is looked at, nothing is started.
    EXPECT_EQ(cd_start_server("C:\\no such folder\\CareDepot.exe", &detail), CD_OK);
    EXPECT_EQ(cd_start_server(nullptr, nullptr), CD_OK);
    HWND now = nullptr;
    ASSERT_EQ(cd_find_server(&now), CD_OK);
    EXPECT_EQ(now, started);
}

TEST_F(ClientStart, SaysWhyNothingAnswers)
{
    Install();
    uint32_t detail = 99;
    EXPECT_EQ(cd_start_server("", &detail), CD_BAD_ARGUMENT);
    EXPECT_EQ(detail, 0u);
    EXPECT_EQ(cd_start_server("C:\\no such folder\\CareDepot.exe", &detail), CD_NO_PROGRAM);
    EXPECT_TRUE(detail == ERROR_PATH_NOT_FOUND || detail == ERROR_FILE_NOT_FOUND) << detail;

    // A root without settings: the server ends with its own reason.
    UseRoot(root_ + "\\Nothing");
    EXPECT_EQ(cd_start_server(program_.c_str(), &detail), CD_START_FAILED);
    EXPECT_EQ(detail, 4u);

    // An import holds the pet (or another server is starting): the started
    // one ends with 8, and the caller may try again.
    UseRoot(root_);
    {
        const KernelHandle lock = ClaimServerMutex(root_.c_str());
        ASSERT_TRUE(lock);
        EXPECT_EQ(cd_start_server(program_.c_str(), &detail), CD_START_FAILED);
        EXPECT_EQ(detail, 8u);
    }
    EXPECT_EQ(cd_start_server(program_.c_str(), &detail), CD_OK);
}

TEST_F(ClientStart, ASilentServerIsNotReplaced)
{
    const SilentServer silent;
    cd_set_timeout(kShortTimeoutMs);
    uint32_t detail = 99;
    // A start would fail with CD_NO_PROGRAM: none is tried.
    EXPECT_EQ(cd_start_server("C:\\no such folder\\CareDepot.exe", &detail), CD_NO_ANSWER);
    EXPECT_EQ(detail, 0u);
}

// client_from_c.exe: the header compiled as C99, calling the DLL.
TEST_F(Client, ACProgramCallsTheDll)
{
    StartServer();
    std::string said;
    // The program's exit code is its number of failed checks, so 0 means that all of them passed.
    EXPECT_EQ(RunTestProgram("client_from_c.exe", "", &said), 0u) << said;
    EXPECT_EQ(Stats()[CD_STAT_HAPPINESS], 610) << said;  // its PetStatsExp reached the server
}

}  // namespace
}  // namespace care::test
