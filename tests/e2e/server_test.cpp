// CareDepotUnderTest.exe as a process, driven by real requests from this
// process; the registry is read after it has closed.
#include <gtest/gtest.h>

#include <windows.h>
#include <dde.h>
#include <psapi.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "photo_files.h"
#include "resources/resource_ids.h"
#include "scratch_registry.h"
#include "server_probe.h"
#include "server_process.h"
#include "settings/settings_store.h"
#include "shell_dde.h"
#include "state/pet_state.h"
#include "transport/request_blocks.h"
#include "transport/server_exit_codes.h"

namespace care::test {
namespace {

constexpr int64_t kSecond = 10000000;  // FILETIME units

// The pet program's window as the test plays it: records each
// PetUpdateShare; optionally answers the first one with PetUseObj, or the
// next one, or the shell's DDE broadcast while the server has it open a
// page, by closing the server.
struct Listener {
    std::vector<int32_t> updates;
    HWND server = nullptr;
    int32_t replyUse = -1;
    bool closeServer = false;
};
Listener gListener;

void CloseServerIfArmed()
{
    if (gListener.closeServer) {
        gListener.closeServer = false;
        DWORD_PTR result = 0;
        ::SendMessageTimeoutA(gListener.server, WM_CLOSE, 0, 0, SMTO_NORMAL, 10000, &result);
    }
}

LRESULT CALLBACK ListenerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == RequestMessage(kPetUpdateShare)) {
        gListener.updates.push_back(static_cast<int32_t>(lParam));
        if (gListener.replyUse >= 0) {
            const int32_t object = gListener.replyUse;
            gListener.replyUse = -1;  // once: the reply itself notifies again
            ::SendMessageA(gListener.server, RequestMessage(kPetUseObj), 0, object);
        }
        CloseServerIfArmed();
        return 0;
    }
    if (message == WM_DDE_INITIATE) {
        CloseServerIfArmed();
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

HWND CreateListenerWindow()
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ListenerProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "CareDepotTestListener";
    ::RegisterClassA(&windowClass);
    return ::CreateWindowExA(0, windowClass.lpszClassName, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                             windowClass.hInstance, nullptr);
}

class Server : public ScratchRegistry {
protected:
    void SetUp() override
    {
        ScratchRegistry::SetUp();
        RegisterRequestMessages();
        gListener = {};
    }

    // An installation: root key, a catalogue of five objects, an existing pet.
    void Install(bool existingPet = true)
    {
        const std::vector<FixtureObject> objects = {
            {"Food", "Apple", "Crisp.", "EF", 10, {5, 0, 0, 0, 100, 0, 0, 0}, {1, 2, 3, 4}},
            {"Toy", "Ball", "Round.", "ABCDEFGHI", 20, {0, 50}, {5, 6, 7, 8}},  // 9 characters
            {"Toy", "Kite", "High.", "ABCDEFGHIJ", 30, {0, 60}, {0, 0, 0, 0}},  // 10 characters
            {"Care", "Brush", "Soft.", "", 40, {-2000}, {-1, -2, -3, -4}},
            {"Gift", "Card", "Kind.", "GZ", 50, {0, 0, 0, 1000}, {}},
        };
        InstallCatalogue(folder_, objects);
        if (existingPet) {
            StorePet(600, 1000, objects.size(), {{1, 3}});
        }
    }

    std::vector<int32_t> Stats()
    {
        CompanionBlock block(kPetStatsGet, kStatsBlockSize);
        server_.Send(kPetStatsGet);
        return std::vector<int32_t>(reinterpret_cast<int32_t*>(block.Bytes() + 4),
                                    reinterpret_cast<int32_t*>(block.Bytes() + 36));
    }

    int32_t SavedCount(int object)
    {
        std::vector<uint8_t> owned;
        EXPECT_TRUE(ReadRaw("", "ownedItems", &owned));
        int32_t count = -1;
        if (owned.size() >= static_cast<size_t>(object + 1) * 4) {
            std::memcpy(&count, owned.data() + object * 4, 4);
        }
        return count;
    }

    ScratchFolder folder_;
    ServerProcess server_;
};

// Waits, within a generous bound, until the server's save timer has fired and
// been handled: the test build sets an event as its loop takes the timer's
// message, and a message sent after that is handled only once the timer's
// handler has returned.
::testing::AssertionResult SaveTimerFired(const ServerProcess& server)
{
    const KernelHandle event(::OpenEventA(SYNCHRONIZE, FALSE, SaveTimerEventName(server.ProcessId()).c_str()));
    if (!event) {
        return ::testing::AssertionFailure() << "the test server has no save-timer event: error " << ::GetLastError();
    }
    if (::WaitForSingleObject(event.Get(), 60000) != WAIT_OBJECT_0) {
        return ::testing::AssertionFailure() << "the save timer did not fire within a minute";
    }
    DWORD_PTR ignored = 0;
    if (::SendMessageTimeoutA(server.Window(), WM_NULL, 0, 0, SMTO_NORMAL, 60000, &ignored) == 0) {
        return ::testing::AssertionFailure() << "the server did not answer after its save timer";
    }
    return ::testing::AssertionSuccess();
}

TEST_F(Server, NewPetFirstRunStoresItsDefaultsAndSavesAtClose)
{
    Install(false);
    const uint64_t before = CurrentFileTime();
    ASSERT_TRUE(server_.Start(root_));
    EXPECT_EQ(server_.Send(kPetGetDays), 0);
    EXPECT_EQ(server_.Send(kPetUpdateShare, 4), 0);  // the server's own notification: no effect
    EXPECT_EQ(server_.Close(), 0u);

    EXPECT_GE(Date("Stats\\LastDate"), before);
    EXPECT_GE(Date("Nag\\LastDate"), Date("Stats\\LastDate"));
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Dword("Stats", kStatValueNames[i]), 500u);
    }
    EXPECT_EQ(Dword("", "Money"), 400u);
    std::vector<uint8_t> owned;
    ASSERT_TRUE(ReadRaw("", "ownedItems", &owned));
    EXPECT_EQ(owned, std::vector<uint8_t>(20, 0));  // five records; object 68 is not in this catalogue
}

TEST_F(Server, StatisticRequestsChangeAndReportTheStatistics)
{
    Install();
    ASSERT_TRUE(server_.Start(root_));
    {
        CompanionBlock block(kPetStatsObj, kStatsBlockSize);
        block.SetInt(0, 0);  // Apple: Health +5, Hunger +100
        EXPECT_EQ(server_.Send(kPetStatsObj), 0);
    }
    {
        CompanionBlock block(kPetStatsExp, kStatsBlockSize);
        const int32_t deltas[8] = {0, -700, 0, 500, 0, 0, 0, -1};
        std::memcpy(block.Bytes() + 4, deltas, sizeof(deltas));
        server_.Send(kPetStatsExp);
    }
    {
        CompanionBlock block(kPetStatsGet, kStatsBlockSize);
        block.SetInt(0, 0x5A5A5A5A);
        server_.Send(kPetStatsGet);
        EXPECT_EQ(block.Int(0), 0x5A5A5A5A);  // offset 0 is left as the sender wrote it
        const int32_t expected[8] = {605, 0, 600, 1000, 700, 600, 600, 599};
        EXPECT_EQ(std::memcmp(block.Bytes() + 4, expected, sizeof(expected)), 0);
    }
    // No block at all: nothing changes, still answered 0.
    EXPECT_EQ(server_.Send(kPetStatsObj), 0);
    EXPECT_EQ(Stats()[0], 605);
    EXPECT_EQ(server_.Close(), 0u);
    EXPECT_EQ(Dword("Stats", "Health"), 605u);
    EXPECT_EQ(Dword("Stats", "Ambient Happiness"), 1000u);
}

TEST_F(Server, ObjectQueriesFollowTheirBlockLayouts)
{
    Install();
    ASSERT_TRUE(server_.Start(root_));
    struct {
        int32_t object;
        int32_t capacity;
        int32_t length;
        const char* text;
    } const attributeCases[] = {
        {1, 10, 9, "ABCDEFGHI"}, {2, 10, 10, ""}, {2, 11, 10, "ABCDEFGHIJ"}, {0, 0, 2, ""}, {3, -4, 0, ""},
    };
    for (const auto& c : attributeCases) {
        CompanionBlock block(kPetGetObjectAttr, 8 + 16);
        block.SetInt(0, c.object);
        block.SetInt(4, c.capacity);
        std::memset(block.Bytes() + 8, '#', 16);
        server_.Send(kPetGetObjectAttr);
        EXPECT_EQ(block.Int(4), c.length) << c.object << "/" << c.capacity;
        EXPECT_STREQ(block.Text(8), c.text) << c.object << "/" << c.capacity;
    }
    struct {
        int32_t object;
        const char* name;
        int32_t match;
    } const typeCases[] = {{0, "food", 1}, {0, "Food ", 0}, {1, "TOY", 1}, {1, "Food", 0}};
    for (const auto& c : typeCases) {
        CompanionBlock block(kPetGetObjectType, 64);
        block.SetInt(0, c.object);
        block.SetInt(4, 77);
        std::strcpy(reinterpret_cast<char*>(block.Bytes() + 8), c.name);
        server_.Send(kPetGetObjectType);
        EXPECT_EQ(block.Int(4), c.match) << c.name;
    }
    {
        CompanionBlock block(kPetParamGet, kParamBlockSize);
        block.SetInt(0, 3);
        server_.Send(kPetParamGet);
        EXPECT_EQ(block.Int(4), -1);
        EXPECT_EQ(block.Int(16), -4);
    }
    EXPECT_EQ(server_.Close(), 0u);
}

TEST_F(Server, NotificationsGoToTheLastPetWindowAndUseStopsAtZero)
{
    Install();
    ASSERT_TRUE(server_.Start(root_));
    HWND first = CreateListenerWindow();
    HWND second = CreateListenerWindow();
    server_.Send(kPetMainWindow, reinterpret_cast<LPARAM>(first));
    server_.Send(kPetMainWindow, reinterpret_cast<LPARAM>(second));
    ::DestroyWindow(first);  // had it been chosen, nothing would arrive

    for (int i = 0; i < 4; ++i) {
        server_.Send(kPetUseObj, 1);  // held 3 times
    }
    EXPECT_EQ(gListener.updates, std::vector<int32_t>(4, -1));
    EXPECT_EQ(server_.Close(), 0u);
    EXPECT_EQ(SavedCount(1), 0);
    ::DestroyWindow(second);
}

// A pet program that went away without saying so: its notifications are
// lost, and the use still counts and is saved.
TEST_F(Server, NotificationsToAPetWindowThatIsGoneAreLostSilently)
{
    Install();
    ASSERT_TRUE(server_.Start(root_));
    HWND listener = CreateListenerWindow();
    server_.Send(kPetMainWindow, reinterpret_cast<LPARAM>(listener));
    ::DestroyWindow(listener);
    server_.Send(kPetUseObj, 1);  // held 3 times
    server_.Send(kPetUseObj, 1);
    EXPECT_TRUE(gListener.updates.empty());
    EXPECT_EQ(server_.Close(), 0u);
    EXPECT_EQ(SavedCount(1), 1);
}

TEST_F(Server, RequestMadeDuringTheNotificationSeesTheNewCount)
{
    Install();
    ASSERT_TRUE(server_.Start(root_));
    HWND listener = CreateListenerWindow();
    gListener.server = server_.Window();
    gListener.replyUse = 1;
    server_.Send(kPetMainWindow, reinterpret_cast<LPARAM>(listener));
    server_.Send(kPetUseObj, 1);  // 3 -> 2, then inside the notification 2 -> 1
    EXPECT_EQ(gListener.updates, std::vector<int32_t>(2, -1));
    EXPECT_EQ(server_.Close(), 0u);
    EXPECT_EQ(SavedCount(1), 1);
    ::DestroyWindow(listener);
}

// The same with the Owned Items list open: it is refilled after each
// notification, so it ends showing the final count, object 1 selected.
TEST_F(Server, OwnedItemsListOpenDuringANestedUseShowsTheFinalState)
{
    Install();
    ASSERT_TRUE(server_.Start(root_));
    HWND listener = CreateListenerWindow();
    gListener.server = server_.Window();
    server_.Send(kPetMainWindow, reinterpret_cast<LPARAM>(listener));
    server_.Send(kPetInvokeUse);
    ASSERT_EQ(gListener.updates, std::vector<int32_t>({1}));  // opening selects the one owned object
    HWND panel = FindProcessWindow(server_.ProcessId(), "#32770", "Owned Items");
    ASSERT_NE(panel, nullptr);
    HWND list = ::GetDlgItem(panel, 1006);

    gListener.replyUse = 1;
    server_.Send(kPetUseObj, 1);  // 3 -> 2, then inside the notification 2 -> 1
    EXPECT_EQ(gListener.updates, std::vector<int32_t>({1, -1, -1}));
    EXPECT_EQ(::SendMessageA(list, LB_GETCOUNT, 0, 0), 1);
    const LRESULT selected = ::SendMessageA(list, LB_GETCURSEL, 0, 0);
    ASSERT_EQ(selected, 0);
    EXPECT_EQ(::SendMessageA(list, LB_GETITEMDATA, 0, 0), 1);
    EXPECT_EQ(server_.Close(), 0u);
    EXPECT_EQ(SavedCount(1), 1);
    ::DestroyWindow(listener);
}

// The pet program closes the server from inside each synchronous call that a
// panel makes into another program: the notification of each thing that
// tells it something while a panel is busy, and the shell's open of a page
// (through DDE, so that the shell calls back while it opens): the panel that
// made the call is gone when the call returns. The server ends normally and
// saves the change that caused the notification. Its heap is checked when
// this runs under Wine's heap checker.
TEST_F(Server, ClosedFromInsideEachSynchronousCallEndsNormallyAndSavesTheChange)
{
    const auto sendCommand = [](HWND panel, int id, int code, HWND control) {
        DWORD_PTR result = 0;
        ::SendMessageTimeoutA(panel, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control), SMTO_NORMAL,
                              10000, &result);
    };
    struct Case {
        const char* name;
        bool ownedItemsOpen;  // before the test arms the close
        std::function<void(ServerProcess&)> act;
        std::vector<int32_t> updates;
        uint32_t money;
        int32_t apples;
        int32_t balls;
    };
    std::vector<Case> cases = {
        {"opening Owned Items", false, [](ServerProcess& server) { server.Send(kPetInvokeUse); }, {1}, 1000, 0, 3},
        {"a purchase",
         true,
         [&](ServerProcess& server) {
             server.Send(kPetInvokeShop);
             const HWND shop = FindProcessWindow(server.ProcessId(), "#32770", "Shop");
             ASSERT_NE(shop, nullptr);
             sendCommand(shop, IDC_SHOP_BUY, BN_CLICKED, ::GetDlgItem(shop, IDC_SHOP_BUY));
         },
         {1, 0},
         990,
         1,
         3},
        {"PetUseObj", true, [](ServerProcess& server) { server.Send(kPetUseObj, 1); }, {1, -1}, 1000, 0, 2},
        {"a selection in Owned Items",
         true,
         [&](ServerProcess& server) {
             const HWND panel = FindProcessWindow(server.ProcessId(), "#32770", "Owned Items");
             ASSERT_NE(panel, nullptr);
             const HWND list = ::GetDlgItem(panel, IDC_OWNED_ITEMS_LIST);
             ::SendMessageA(list, LB_SETCURSEL, 0, 0);
             sendCommand(panel, IDC_OWNED_ITEMS_LIST, LBN_SELCHANGE, list);
         },
         {1, 1},
         1000,
         0,
         3},
    };
    const Case pageCases[] = {
        {"the score-board page",
         false,
         [&](ServerProcess& server) {
             server.Send(kPetInvokeStats);
             const HWND stats = FindProcessWindow(server.ProcessId(), "#32770", "Statistics");
             ASSERT_NE(stats, nullptr);
             sendCommand(stats, IDC_STATS_SCORE_BUTTON, BN_CLICKED, ::GetDlgItem(stats, IDC_STATS_SCORE_BUTTON));
         },
         {},
         1000,
         0,
         3},
        {"the partner's site",
         false,
         [&](ServerProcess& server) {
             server.Send(kPetInvokeLuminary);
             const HWND partner = FindProcessWindow(server.ProcessId(), "#32770", nullptr);
             ASSERT_NE(partner, nullptr);
             sendCommand(partner, IDOK, BN_CLICKED, ::GetDlgItem(partner, IDOK));
         },
         {},
         1000,
         0,
         3},
    };
    const PagesOpenThroughDde pages;
    ASSERT_EQ(pages.Ready(), pages.UnderWine());
    if (pages.Ready()) {
        cases.insert(cases.end(), std::begin(pageCases), std::end(pageCases));
    }
    Install();
    folder_.Write("Index.html", {'<', 'p', '>'});
    SetText("", "PartnerSite", folder_.Write("partner.html", {'<', 'p', '>'}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerProcess server;
        ASSERT_TRUE(server.Start(root_, true));
        HWND listener = CreateListenerWindow();
        gListener = {};
        gListener.server = server.Window();
        server.Send(kPetMainWindow, reinterpret_cast<LPARAM>(listener));
        if (c.ownedItemsOpen) {
            server.Send(kPetInvokeUse);
        }
        gListener.closeServer = true;
        c.act(server);
        EXPECT_EQ(server.WaitForExit(), 0u);
        EXPECT_FALSE(gListener.closeServer) << "the call did not reach this process";
        EXPECT_EQ(server.AccessViolations(), 0);
        EXPECT_EQ(gListener.updates, c.updates);
        EXPECT_EQ(Dword("", "Money"), c.money);
        EXPECT_EQ(SavedCount(0), c.apples);
        EXPECT_EQ(SavedCount(1), c.balls);
        ::DestroyWindow(listener);
        StorePet(600, 1000, 5, {{1, 3}});
    }
}

// Changes reach the registry a few seconds after they happen, so a server
// that is killed keeps them; the time of an orderly close is not written.
TEST_F(Server, AKilledServerKeepsWhatChangedBeforeTheLastFewSeconds)
{
    Install();
    ASSERT_TRUE(server_.Start(root_));
    server_.Send(kPetAddMoney, 25);
    {
        CompanionBlock deltas(kPetStatsExp, kStatsBlockSize);
        deltas.SetInt(kStatsBlockValues, 10);  // Health
        server_.Send(kPetStatsExp);
    }
    server_.Send(kPetUseObj, 1);  // 3 -> 2
    ASSERT_TRUE(SaveTimerFired(server_));
    server_.Kill();
    EXPECT_EQ(Dword("", "Money"), 1025u);
    EXPECT_EQ(Dword("Stats", "Health"), 610u);
    EXPECT_EQ(SavedCount(1), 2);
    EXPECT_FALSE(KeyExists("Nag"));
}

// After PetTidyRegistry nothing is written, by the timer or by the close.
TEST_F(Server, AfterTidyRegistryNeitherAKillNorACloseWritesAnything)
{
    const struct {
        const char* name;
        bool afterTheSaveTimer;
        bool kill;
    } cases[] = {
        {"closed at once", false, false},
        {"closed after the save timer", true, false},
        {"killed after the save timer", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteKey("");
        Install();
        ServerProcess server;
        ASSERT_TRUE(server.Start(root_));
        server.Send(kPetAddMoney, 5);
        server.Send(kPetUseObj, 1);
        server.Send(kPetTidyRegistry);
        const std::vector<std::string> before = AllValueNames();
        if (c.afterTheSaveTimer) {
            ASSERT_TRUE(SaveTimerFired(server));
        }
        if (c.kill) {
            server.Kill();
        } else {
            EXPECT_EQ(server.Close(), 0u);
        }
        EXPECT_EQ(Dword("", "Money"), 1000u);
        EXPECT_EQ(SavedCount(1), 3);
        EXPECT_EQ(AllValueNames(), before);
        EXPECT_FALSE(KeyExists("Nag"));
    }
}

TEST_F(Server, ASecondServerLeavesAtOnceAndTheFirstKeepsThePet)
{
    Install();
    ASSERT_TRUE(server_.Start(root_));
    server_.Send(kPetAddMoney, 7);
    ServerProcess second;
    EXPECT_EQ(second.StartExpectingFailure(root_), static_cast<DWORD>(kExitAlreadyRunning));
    EXPECT_EQ(second.Window(), nullptr);
    EXPECT_EQ(server_.Send(kPetGetDays), 0);  // the first still answers
    server_.Send(kPetAddMoney, 3);
    EXPECT_EQ(server_.Close(), 0u);
    EXPECT_EQ(Dword("", "Money"), 1010u);
}

// A value stored in a form the server cannot read stands in as the default
// while it runs, but is not overwritten by that default; a change replaces it.
TEST_F(Server, UnreadableMoneyAndStatisticsAreLeftAsStoredUnlessChanged)
{
    Install();
    const std::vector<uint8_t> eightBytes = {1, 2, 3, 4, 5, 6, 7, 8};
    SetBinary("", "Money", eightBytes);
    SetBinary("Stats", "Health", eightBytes);
    SetBinary("Stats", "Hunger", eightBytes);
    ASSERT_TRUE(server_.Start(root_));
    {
        CompanionBlock deltas(kPetStatsExp, kStatsBlockSize);
        deltas.SetInt(kStatsBlockValues + 4 * 4, -20);  // Hunger
        server_.Send(kPetStatsExp);
    }
    EXPECT_EQ(server_.Close(), 0u);
    std::vector<uint8_t> stored;
    ASSERT_TRUE(ReadRaw("", "Money", &stored));
    EXPECT_EQ(stored, eightBytes);
    ASSERT_TRUE(ReadRaw("Stats", "Health", &stored));
    EXPECT_EQ(stored, eightBytes);
    EXPECT_EQ(Dword("Stats", "Hunger"), 480u);  // changed by the run: 500 - 20

    ServerProcess again;
    ASSERT_TRUE(again.Start(root_));
    again.Send(kPetAddMoney, 10);
    EXPECT_EQ(again.Close(), 0u);
    EXPECT_EQ(Dword("", "Money"), 410u);
}

// Block requests share one mapping per request name; our programs take the
// request-block lock, so each gets its own answer.
TEST_F(Server, ConcurrentBlockRequestsGetOnlyTheirOwnAnswers)
{
    Install();
    ASSERT_TRUE(server_.Start(root_));
    ScratchFolder output;
    const std::string log = output.Path() + "companion.txt";
    std::string line(1, '"');
    line.append(ExecutableFolder()).append("companion.exe\" object-attr 1 --repeat 300");
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    KernelHandle file(::CreateFileA(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = file.Get();
    startup.hStdError = file.Get();
    PROCESS_INFORMATION info{};
    ASSERT_TRUE(::CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
        << line << ": error " << ::GetLastError();
    ::CloseHandle(info.hThread);
    KernelHandle companion(info.hProcess);

    int wrong = 0;
    for (int i = 0; i < 300; ++i) {
        CompanionBlock block(kPetGetObjectAttr, 8 + 16);
        block.SetInt(kQueryBlockObject, 2);
        block.SetInt(kQueryBlockResult, 16);
        server_.Send(kPetGetObjectAttr);
        wrong += std::strcmp(block.Text(kQueryBlockText), "ABCDEFGHIJ") != 0;
    }
    ASSERT_EQ(::WaitForSingleObject(companion.Get(), 60000), WAIT_OBJECT_0);
    DWORD code = 1;
    ::GetExitCodeProcess(companion.Get(), &code);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(wrong, 0);
    file.Reset();
    char text[256] = {};
    KernelHandle reader(::CreateFileA(log.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    DWORD read = 0;
    ::ReadFile(reader.Get(), text, sizeof(text) - 1, &read, nullptr);
    EXPECT_NE(std::strstr(text, "ABCDEFGHI"), nullptr) << text;
    EXPECT_EQ(std::strstr(text, "ABCDEFGHIJ"), nullptr) << text;
}

// A whole picture of gigabytes (a sparse file) as the owned object's picture
// and as photo 0: the server reads its header, not its pixels, so both
// panels open without it, the next request is answered at once, and the
// server's memory stays far below the picture's size.
TEST_F(Server, HugePicturesAreRefusedAndTheServerAnswersAtOnce)
{
    Install();
    const TrueColourHead huge = TrueColourHeadOf(26000, 26000);
    ::CreateDirectoryA((folder_.Path() + "Images").c_str(), nullptr);
    folder_.WriteSparse("Images\\1.bmp", huge.bytes, huge.fileSize);  // the Ball, the one object owned
    folder_.WriteSparse("0.bmp", huge.bytes, huge.fileSize);
    SetText("", "PhotoAlbumDirectory", folder_.Path());
    ASSERT_TRUE(server_.Start(root_));
    KernelHandle process(::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, server_.ProcessId()));
    for (const auto& [request, caption] : {std::pair{kPetInvokeUse, "Owned Items"}, {kPetInvokePhoto, "Photo Album"}}) {
        SCOPED_TRACE(caption);
        server_.Send(request);
        EXPECT_NE(FindProcessWindow(server_.ProcessId(), nullptr, caption), nullptr);
        EXPECT_EQ(server_.Send(kPetGetDays), 0);  // fails when not answered within 10 s
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof(memory);
        ASSERT_TRUE(::GetProcessMemoryInfo(process.Get(), &memory, sizeof(memory))) << ::GetLastError();
        // Wine counts the commit charge as PagefileUsage.
        EXPECT_LT(memory.PagefileUsage, SIZE_T{256} << 20);
    }
    EXPECT_EQ(server_.Close(), 0u);
}

TEST_F(Server, MoneyWrapsAndDayCountStaysForTheRun)
{
    Install();
    // One day less two seconds ago: a count taken again later would say 1.
    const uint64_t start = CurrentFileTime() - (86400 - 2) * kSecond;
    SetDword("Stats\\LastDate", "Low", static_cast<uint32_t>(start));
    SetDword("Stats\\LastDate", "High", static_cast<uint32_t>(start >> 32));
    ASSERT_TRUE(server_.Start(root_));
    EXPECT_EQ(server_.Send(kPetGetDays), 0);
    server_.Send(kPetAddMoney, -1500);
    // Until a count taken now would say 1.
    const ULONGLONG deadline = ::GetTickCount64() + 60000;
    while (WholeDaysBetween(start, CurrentFileTime()) < 1 && ::GetTickCount64() < deadline) {
        ::Sleep(20);
    }
    ASSERT_EQ(WholeDaysBetween(start, CurrentFileTime()), 1);
    EXPECT_EQ(server_.Send(kPetGetDays), 0);
    EXPECT_EQ(server_.Close(), 0u);
    EXPECT_EQ(Dword("", "Money"), 4294966796u);
}

TEST_F(Server, SessionEndSavesInsideEndSession)
{
    Install();
    ASSERT_TRUE(server_.Start(root_));
    server_.Send(kPetAddMoney, 250);
    DWORD_PTR answer = 0;
    ASSERT_TRUE(::SendMessageTimeoutA(server_.Window(), WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 10000, &answer));
    EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));
    ASSERT_TRUE(::SendMessageTimeoutA(server_.Window(), WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 10000, &answer));
    // Saved by the time the handler returned: the system may end us now.
    EXPECT_EQ(Dword("", "Money"), 1250u);
    EXPECT_TRUE(KeyExists("Nag\\LastDate"));
    EXPECT_EQ(server_.WaitForExit(), 0u);
}

TEST_F(Server, FailedStartEndsWithoutAWindowAndKeepsTheStoredState)
{
    const std::string longName(250, 'n');  // joined to any LocalRoot: 260 characters or more
    struct {
        const char* name;
        bool root;
        std::vector<uint8_t> file;  // empty: no file at all
        bool writeEmptyFile;
        const char* fileName;
        DWORD exitCode;
    } const cases[] = {
        {"no root key", false, {}, false, "broken.bin", kExitNoSettings},
        {"missing catalogue file", true, {}, false, "broken.bin", kExitCatalogueUnreadable},
        {"empty catalogue file", true, {}, true, "broken.bin", kExitCatalogueMalformed},
        {"malformed catalogue file", true, {9, 0, 0, 0, 1}, false, "broken.bin", kExitCatalogueMalformed},
        {"catalogue path too long", true, {}, false, longName.c_str(), kExitCataloguePathTooLong},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteKey("");
        if (c.root) {
            CreateRoot();
            SetText("", "LocalRoot", folder_.Path());
            SetText("", "DataBaseFile", c.fileName);
            SetDword("", "Money", 123);
            SetBinary("", "ownedItems", {7, 0, 0, 0});
            DeleteKey("Stats");
        }
        ::DeleteFileA((folder_.Path() + "broken.bin").c_str());
        if (c.writeEmptyFile || !c.file.empty()) {
            folder_.Write("broken.bin", c.file);
        }
        ServerProcess server;
        EXPECT_EQ(server.StartExpectingFailure(root_), c.exitCode);
        EXPECT_EQ(server.Window(), nullptr);
        if (c.root) {
            EXPECT_EQ(Dword("", "Money"), 123u);
            EXPECT_EQ(SavedCount(0), 7);
            EXPECT_EQ(Dword("Stats", "Hunger"), 500u);  // a new pet's defaults are still written
            EXPECT_FALSE(KeyExists("Nag"));
        } else {
            EXPECT_FALSE(KeyExists(""));
        }
    }
}

TEST_F(Server, FourCompanionsAddingAtOnceLoseNothing)
{
    Install();
    ASSERT_TRUE(server_.Start(root_));
    std::vector<KernelHandle> companions;
    for (int i = 0; i < 4; ++i) {
        std::string line(1, '"');
        line.append(ExecutableFolder()).append("companion.exe\" add-money 1 --repeat 2000");
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        PROCESS_INFORMATION info{};
        ASSERT_TRUE(
            ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info));
        ::CloseHandle(info.hThread);
        companions.emplace_back(info.hProcess);
    }
    for (KernelHandle& companion : companions) {
        ASSERT_EQ(::WaitForSingleObject(companion.Get(), 60000), WAIT_OBJECT_0);
        DWORD code = 1;
        ::GetExitCodeProcess(companion.Get(), &code);
        EXPECT_EQ(code, 0u);
    }
    EXPECT_EQ(server_.Close(), 0u);
    EXPECT_EQ(Dword("", "Money"), 9000u);
}

HWND FindPanel(const ServerProcess& server, const char* caption)
{
    return FindProcessWindow(server.ProcessId(), nullptr, caption);
}

TEST_F(Server, StatisticsPanelReopensWhereItWasAfterARestart)
{
    Install();
    ASSERT_TRUE(server_.Start(root_));
    server_.Send(kPetInvokeStats);
    HWND panel = FindPanel(server_, "Statistics");
    ASSERT_NE(panel, nullptr);
    RECT rect{};
    ::GetWindowRect(panel, &rect);
    ::MoveWindow(panel, 211, 97, rect.right - rect.left, rect.bottom - rect.top, TRUE);
    server_.Send(kPetGetDays);  // the move has been handled once this is answered
    EXPECT_EQ(server_.Close(), 0u);
    EXPECT_EQ(Dword("DialogPositions", "xStats"), 211u);
    EXPECT_EQ(Dword("DialogPositions", "yStats"), 97u);

    ServerProcess again;
    ASSERT_TRUE(again.Start(root_));
    again.Send(kPetInvokeStats);
    again.Send(kPetInvokeStats);  // a second request opens no second window
    panel = FindPanel(again, "Statistics");
    ASSERT_NE(panel, nullptr);
    ::GetWindowRect(panel, &rect);
    EXPECT_EQ(rect.left, 211);
    EXPECT_EQ(rect.top, 97);
    EXPECT_EQ(again.Close(), 0u);
}

TEST_F(Server, VisibleShowsAndHidesOnlyOpenPanels)
{
    Install();
    ASSERT_TRUE(server_.Start(root_));
    server_.Send(kPetVisible, 0);  // nothing open: nothing happens, nothing remembered
    server_.Send(kPetInvokeStats);
    HWND panel = FindPanel(server_, "Statistics");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(::IsWindowVisible(panel));  // opened after a hide-all: shown
    server_.Send(kPetVisible, 0);
    EXPECT_FALSE(::IsWindowVisible(panel));
    server_.Send(kPetInvokeStats);  // an invoke leaves a hidden panel hidden
    EXPECT_EQ(FindPanel(server_, "Statistics"), panel);
    EXPECT_FALSE(::IsWindowVisible(panel));
    server_.Send(kPetVisible, 2);
    EXPECT_TRUE(::IsWindowVisible(panel));
    EXPECT_EQ(server_.Close(), 0u);
    EXPECT_FALSE(::IsWindow(panel));
}

TEST_F(Server, HostileBlocksAndObjectNumbersLeaveItAnswering)
{
    Install();
    ASSERT_TRUE(server_.Start(root_, true));
    const int32_t hostileObjects[] = {-1, 5, 68, 499, 500, INT32_MIN, INT32_MAX};
    for (int32_t object : hostileObjects) {
        SCOPED_TRACE(object);
        CompanionBlock stats(kPetStatsObj, kStatsBlockSize);
        stats.SetInt(0, object);
        server_.Send(kPetStatsObj);
        CompanionBlock attr(kPetGetObjectAttr, 16);
        attr.SetInt(0, object);
        attr.SetInt(4, 8);
        std::memset(attr.Bytes() + 8, '#', 8);
        server_.Send(kPetGetObjectAttr);
        EXPECT_EQ(attr.Int(4), 8);  // nothing written into the block
        EXPECT_EQ(attr.Bytes()[8], '#');
        CompanionBlock params(kPetParamGet, kParamBlockSize);
        params.SetInt(0, object);
        params.SetInt(4, 42);
        server_.Send(kPetParamGet);
        EXPECT_EQ(params.Int(4), 42);
        CompanionBlock type(kPetGetObjectType, 16);
        type.SetInt(0, object);
        type.SetInt(4, 42);
        server_.Send(kPetGetObjectType);
        EXPECT_EQ(type.Int(4), 42);
        server_.Send(kPetUseObj, object);
    }
    {
        // A type name with no terminator anywhere in the mapping.
        CompanionBlock block(kPetGetObjectType, 4096);
        std::memset(block.Bytes(), 'A', 4096);
        block.SetInt(0, 0);
        server_.Send(kPetGetObjectType);
        EXPECT_EQ(block.Int(4), 0);
    }
    {
        // A capacity far beyond the mapping: the string fits the mapping, so
        // it is written; one that would not fit gets the empty text.
        CompanionBlock block(kPetGetObjectAttr, 9);
        block.SetInt(0, 1);
        block.SetInt(4, INT32_MAX);
        server_.Send(kPetGetObjectAttr);
        EXPECT_EQ(block.Int(4), 9);
    }
    {
        // Read-only mappings cannot be opened for writing: ignored.
        CompanionBlock block(kPetStatsGet, kStatsBlockSize, PAGE_READONLY);
        server_.Send(kPetStatsGet);
    }
    {
        // A reserved section whose pages were never committed.
        KernelHandle reserved(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE | SEC_RESERVE, 0,
                                                   1 << 20, "PetStatsGet"));
        server_.Send(kPetStatsGet);
    }
    EXPECT_EQ(Stats()[0], 600);
    EXPECT_EQ(server_.Send(kPetGetDays), 0);
    EXPECT_EQ(server_.Close(), 0u);
    EXPECT_EQ(server_.AccessViolations(), 0);
    EXPECT_EQ(SavedCount(1), 3);
}

}  // namespace
}  // namespace care::test
