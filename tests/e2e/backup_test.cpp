// The companion's export and import as processes (its test build, on this
// test's scratch registry root), checked against the real registry and
// against what the server's own loader reads from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "base/handles.h"
#include "catalogue/object_database.h"
#include "panels/score_board_page.h"
#include "photo_files.h"
#include "scratch_registry.h"
#include "server_probe.h"
#include "server_process.h"
#include "settings/settings_store.h"
#include "state/pet_state.h"
#include "transport/server_exit_codes.h"
#include "transport/server_mutex.h"

namespace care::test {
namespace {

// Object numbers run from 0 to 69, so 70 is the first number a backup may not name, and a full
// ownedItems value is 70 counts of 4 bytes, 280 bytes. Cases below write 69, 70 and 75 as literals
// that depend on this size.
constexpr int kCatalogueSize = 70;  // takes in object 68, which a new owner holds
// Limits a single companion run in Finish, and also the wait for an import to take the mutex. It
// is generous because one import has to read a file of about 30 MB.
constexpr DWORD kProcessTimeoutMs = 60000;
const char* const kUserNames[] = {"Name", "City", "Country"};

// Converts text to UTF-16 with an explicit length, so no terminator is converted or counted. Empty
// input or a failed conversion makes the call return 0, and the result is then an empty string
// rather than an error.
std::wstring Widen(const std::string& text, UINT codePage = CP_ACP)
{
    // The extra element keeps the output size above 0. With a size of 0, MultiByteToWideChar would
    // report the length it needs and write nothing.
    std::wstring wide(text.size() + 1, L'\0');
    const int length = ::MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                             static_cast<int>(wide.size()));
    wide.resize(static_cast<size_t>(length));
    return wide;
}

// Lays the numbers out as the registry holds them, 4 bytes each with the low byte first: {2, 0}
// becomes 02 00 00 00 00 00 00 00.
std::vector<uint8_t> Ints(const std::vector<int32_t>& values)
{
    std::vector<uint8_t> bytes(values.size() * sizeof(int32_t));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// Returns an empty string for a file that is missing or cannot be opened, just as for an empty
// one, so a test that needs the file must check for that. Sharing write access lets it read a log
// that another process still has open for writing.
std::string ReadFileBytes(const std::wstring& path)
{
    KernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    std::string bytes;
    char chunk[65536];
    DWORD read = 0;
    // A read that succeeds with 0 bytes marks the end of the file. Without the test of read the
    // loop would never end.
    while (file && ::ReadFile(file.Get(), chunk, sizeof(chunk), &read, nullptr) && read > 0) {
        bytes.append(chunk, read);
    }
    return bytes;
}

// Replaces what the file held. It returns void because gtest's ASSERT macros need that, and a
// failed ASSERT leaves this function alone: the calling test is marked as failed but runs on.
void WriteFileBytes(const std::wstring& path, const std::string& bytes)
{
    KernelHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    ASSERT_TRUE(file);
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
}

// The names of the files in folder (with its separator), sorted.
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    // For a folder that does not exist the search fails at once and the list stays empty. Tests
    // use this to treat a missing folder like one without files.
    FindHandle search(::FindFirstFileA((folder + "*").c_str(), &found));
    while (search) {
        // Besides "." and "..", this leaves out a folder that bears a backup's name. The tests
        // that block today's backup with such a folder count on not seeing it in the list.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            names.emplace_back(found.cFileName);
        }
        if (!::FindNextFileA(search.Get(), &found)) {
            break;
        }
    }
    // The order in which a search returns names depends on the file system, while the tests
    // compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Every value below a key, by the wide functions: "subkey\name" -> type and bytes.
using RegistryDump = std::map<std::wstring, std::pair<DWORD, std::vector<uint8_t>>>;

// Adds the key's own values, then calls itself for each subkey with a longer prefix, so Low in
// Stats\LastDate is stored under "Stats\LastDate\Low". A subkey that holds no values leaves no
// entry, so two dumps can be equal although one registry has an empty key more.
void DumpKey(HKEY key, const std::wstring& prefix, RegistryDump& dump)
{
    wchar_t name[512];
    for (DWORD i = 0;; ++i) {
        // Both a limit and a result: the call replaces it with the length of the name found, so it
        // has to be set again before every call.
        DWORD length = 512;
        DWORD type = 0;
        DWORD size = 0;
        if (::RegEnumValueW(key, i, name, &length, nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
            break;
        }
        // The enumeration above was given no data buffer and reported just the size in bytes. That
        // size makes the buffer for the second call, which fetches the value itself.
        std::vector<uint8_t> data(size);
        ::RegQueryValueExW(key, name, nullptr, nullptr, data.data(), &size);
        dump[prefix + name] = {type, data};
    }
    for (DWORD i = 0;; ++i) {
        DWORD length = 512;
        if (::RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            break;
        }
        RegKey child;
        if (::RegOpenKeyExW(key, name, 0, KEY_READ, child.Receive()) == ERROR_SUCCESS) {
            DumpKey(child.Get(), prefix + name + L"\\", dump);
        }
    }
}

// What the server would start with: its own loader's result, and the stored
// date, user details and panel positions.
struct ServerView {
    // One entry for each of the kPetStatCount statistics, in the order in which the loaded state
    // holds them.
    std::vector<int32_t> stats;
    uint32_t money = 0;
    std::vector<int32_t> owned;  // the catalogue's objects
    // Low, then High, or empty when either of them is not stored. A pet with half a date must
    // therefore come back from an import without a whole one.
    std::vector<uint32_t> date;
    // In the order of kUserNames, with "(none)" for a missing value, so that a missing detail
    // differs from an empty one.
    std::vector<std::wstring> user;
    // An x and a y for each name in kPanelPositionNames, INT_MIN where reading gave none.
    std::vector<int32_t> positions;
    // Compares every member, so a field added here takes part in the round-trip checks without
    // further work.
    bool operator==(const ServerView&) const = default;
};

// The tests change the registry or files of a small installation, run the companion as a process
// of its own and judge it by exit code, output and registry. Dump gives the exact stored bytes and
// View what they mean to the server's loader; a test picks the one that its promise is about.
class Backup : public ScratchRegistry {
protected:
    void SetUp() override
    {
        // The base goes first, since the lines after it use its root_ and registry helpers. The
        // variable is set in this process because the companion is started with a copy of this
        // process's environment.
        ScratchRegistry::SetUp();
        ::SetEnvironmentVariableA("CARE_DEPOT_TEST_ROOT", root_.c_str());
        Install();
    }

    // An installation of a 70-object catalogue, and a pet as the server
    // leaves it.
    void Install()
    {
        // An object's number is its index here, so object 5 is "Thing 5". Distinct names matter
        // because a backup gives an owned object's name beside its number, and import refuses a
        // pair that the catalogue does not have.
        std::vector<FixtureObject> objects(kCatalogueSize);
        for (int n = 0; n < kCatalogueSize; ++n) {
            objects[static_cast<size_t>(n)].typeName = "Thing";
            objects[static_cast<size_t>(n)].displayName = "Thing " + std::to_string(n);
        }
        // Object 3 is owned below, so its name reaches the backup. The byte E8 is U+00E8 in a
        // Western code page and leaves as the UTF-8 bytes C3 A8, which the refusal test searches
        // for.
        objects[3].displayName = "Cr\xE8me";  // "Crème" in the code page
        InstallCatalogue(folder_, objects);
        // Values from 600 to 607, each different, so that two statistics exchanged on the way
        // through a backup would show. The first one, Health, is expected as 600 in later tests.
        for (int i = 0; i < 8; ++i) {
            SetDword("Stats", kStatValueNames[i], 600 + static_cast<uint32_t>(i));
        }
        // Tests look for this amount as the text "money": 650 in an exported file, and expect 650
        // back after an import, so a change here has to be made there too.
        SetDword("", "Money", 650);
        // One of object 68 and five of object 3 make the "owned objects 6" that the list of
        // backups must print.
        std::vector<int32_t> owned(kCatalogueSize, 0);
        owned[68] = 1;
        owned[3] = 5;
        SetBinary("", "ownedItems", Ints(owned));
        SetDword("Stats\\LastDate", "Low", 0x89ABCDEF);
        SetDword("Stats\\LastDate", "High", 0x01D9ABCD);
        SetText("UserDetails", "Name", "Demo Owner");
        SetText("UserDetails", "City", "Cardiff");
        SetText("UserDetails", "Country", "Wales");
        // The refusal cases find this position in the exported text as "x": 12 and put values
        // outside the accepted range in its place.
        SetDword("DialogPositions", "xStats", 12);
        SetDword("DialogPositions", "yStats", 34);
    }

    // Stores UTF-16 directly, without a detour through the code page that would lose the
    // characters some tests need. The size is in bytes and takes in the terminator, so a text of
    // three characters is stored as 8 bytes.
    void SetWideText(const std::string& subkey, const char* name, const std::wstring& text)
    {
        RegKey key;
        ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, (root_ + "\\" + subkey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                    nullptr, key.Receive(), nullptr),
                  ERROR_SUCCESS);
        const std::wstring wideName = Widen(name);
        ::RegSetValueExW(key.Get(), wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    // A root key that is missing or cannot be opened gives an empty dump, not a failure.
    RegistryDump Dump()
    {
        RegistryDump dump;
        RegKey root;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, root_.c_str(), 0, KEY_READ, root.Receive()) == ERROR_SUCCESS) {
            DumpKey(root.Get(), L"", dump);
        }
        return dump;
    }

    // Runs the server's loader inside the test process, then reads the values which it takes from
    // the registry itself. It replaces the pet state held in this process, so the reference below
    // is good for just this call.
    ServerView View()
    {
        ServerView view;
        // The loaded state is global to the test process. Resetting it first keeps values of an
        // earlier View from standing in for ones that the registry no longer has.
        ResetPetStateForTests();
        LoadPetState();
        const PetState& pet = CurrentPetState();
        view.stats.assign(pet.stats, pet.stats + kPetStatCount);
        view.money = pet.money;
        // Cut to the catalogue's 70 objects: a count stored for object 100 plays no part in the
        // comparison, as a backup has no name to give it.
        view.owned.assign(pet.ownedItems, pet.ownedItems + kCatalogueSize);
        std::vector<uint8_t> low;
        std::vector<uint8_t> high;
        if (ReadRaw("Stats\\LastDate", "Low", &low) && ReadRaw("Stats\\LastDate", "High", &high)) {
            view.date = {Dword("Stats\\LastDate", "Low"), Dword("Stats\\LastDate", "High")};
        }
        const RegistryDump dump = Dump();
        // Taken from the wide dump because the narrow functions would turn characters outside the
        // code page into others, and two different names could then look equal.
        for (const char* name : kUserNames) {
            const auto found = dump.find(L"UserDetails\\" + Widen(name));
            // The raw bytes are read as text up to the first NUL, so the stored value has to
            // include its terminator.
            view.user.push_back(found == dump.end()
                                    ? L"(none)"
                                    : std::wstring(reinterpret_cast<const wchar_t*>(found->second.second.data())));
        }
        for (const char* positionName : kPanelPositionNames) {
            // INT_MIN lies outside the -32767 to 32767 that import accepts, so a coordinate left
            // unset cannot be taken for a stored one.
            int32_t x = INT_MIN;
            int32_t y = INT_MIN;
            ReadPanelPosition(positionName, &x, &y);
            view.positions.push_back(x);
            view.positions.push_back(y);
        }
        return view;
    }

    // Everything the pet's backup covers, gone: import must bring it back.
    void ForgetPet()
    {
        // The installation's own settings, DataBaseFile among them, stay: import needs the
        // catalogue to check the objects' names.
        DeleteKey("Stats");
        DeleteKey("UserDetails");
        DeleteKey("DialogPositions");
        DeleteValue("", "Money");
        DeleteValue("", "ownedItems");
    }

    // Runs the companion's test build with these arguments; its exit code,
    // with stdout and stderr together in output.
    DWORD Companion(const std::wstring& arguments, std::string* output = nullptr)
    {
        // Start followed by Finish. Both process handles go into owners straight away, so they are
        // closed however the run ends.
        PROCESS_INFORMATION started{};
        const std::wstring log = Start(arguments, &started);
        KernelHandle process(started.hProcess);
        KernelHandle thread(started.hThread);
        return Finish(process, log, output);
    }

    // Starts the companion without waiting and returns the path of its log. The caller takes over
    // the process and thread handles in started, and passes the log's path to Finish.
    std::wstring Start(const std::wstring& arguments, PROCESS_INFORMATION* started, DWORD flags = 0)
    {
        // The counter gives each run its own log, companion-1.txt, companion-2.txt and so on, so
        // no run overwrites another's output. The logs lie beside the test's files and count when
        // that folder is listed.
        const std::wstring log = Widen(folder_.Path()) + L"companion-" + std::to_wstring(++runs_) + L".txt";
        // The log's handle must be inheritable, and CreateProcessW must be told to pass handles
        // on; without either, the companion's output would not reach the file. Its own copy stays
        // open after this function closes ours.
        SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
        KernelHandle output(::CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                          CREATE_ALWAYS, 0, nullptr));
        STARTUPINFOW startup{};
        startup.cb = sizeof(startup);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = output.Get();
        startup.hStdError = output.Get();
        // CreateProcessW may write into the command line it is given, so this has to be a string
        // of our own that can be changed, not a literal.
        std::wstring line = L"\"" + Widen(ExecutableFolder()) + L"CompanionUnderTest.exe\" " + arguments;
        // EXPECT rather than ASSERT, since a function that returns a value cannot use ASSERT.
        EXPECT_TRUE(
            ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr, &startup, started));
        return log;
    }

    // Waits for the process, then reads its log, because the output is complete only once it has
    // ended. A process that overruns the time is ended with code 99, which no test expects, and
    // the test is marked as failed.
    DWORD Finish(const KernelHandle& process, const std::wstring& log, std::string* output)
    {
        // Should the exit code not be obtainable, this value remains, and it matches none of the
        // codes 0, 1 and 2 that the tests compare with.
        DWORD code = STILL_ACTIVE;
        if (::WaitForSingleObject(process.Get(), kProcessTimeoutMs) != WAIT_OBJECT_0) {
            ::TerminateProcess(process.Get(), 99);
            ADD_FAILURE() << "the companion did not end within a minute";
        }
        ::GetExitCodeProcess(process.Get(), &code);
        std::string text = ReadFileBytes(log);
        // Removes the carriage returns of text output, so that expected words can span lines with
        // a plain "\n".
        std::erase(text, '\r');
        if (output != nullptr) {
            *output = text;
        }
        return code;
    }

    std::wstring File(const std::string& name) { return Widen(folder_.Path() + name); }

    // Keeps a path with spaces together as one argument. The path must not end in a backslash:
    // before the closing quote it would be read as an escaped quote, which is why tests that name
    // a folder drop its last separator.
    static std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

    ScratchFolder folder_;
    int runs_ = 0;
};

// ---- What export writes, import takes back: the table of stored states.

struct StoredState {
    const char* name;
    // Runs on top of a fresh Install, so it changes just what the state is about.
    std::function<void()> store;
    bool canonical;       // stored as import writes it: the registry comes back byte for byte
    const char* warning;  // what export must warn of, or nullptr
};

// Each state is exported, erased and imported, then compared in two ways. The server must see the
// same pet in every case; the stored bytes must also match where import has no reason to write
// them in another form.
TEST_F(Backup, EveryStateTheServerReadsComesBackAsTheServerReadsIt)
{
    const std::vector<StoredState> states = {
        {"as the server leaves it", [] {}, true, nullptr},
        {"edge values the server keeps",
         [this] {
             // Includes numbers outside 0 to 1000, the range a statistic is brought into at its
             // first change. The loader takes them as they are, so a backup must neither limit nor
             // refuse them.
             const int32_t stats[8] = {INT_MIN, -1, 0, 1000, 1500, INT_MAX, 500, 7};
             for (int i = 0; i < 8; ++i) {
                 SetDword("Stats", kStatValueNames[i], static_cast<uint32_t>(stats[i]));
             }
             // The largest 32-bit amount, 4294967295. Handled as a signed number anywhere on the
             // way it would turn into -1, which import refuses.
             SetDword("", "Money", 0xFFFFFFFF);
             std::vector<int32_t> owned(kCatalogueSize, 0);
             // The first object, a negative count and the last object of the catalogue: an export
             // that skipped index 0, counts below 0 or index 69 would fail here.
             owned[0] = INT_MAX;
             owned[3] = -3;
             owned[69] = 1;
             SetBinary("", "ownedItems", Ints(owned));
             SetDword("Stats\\LastDate", "Low", 0);
             SetDword("Stats\\LastDate", "High", 0);
             // The two ends of the range import accepts for a position; one step further, 32768 or
             // -32768, is refused in the test below.
             SetDword("DialogPositions", "xShop", static_cast<uint32_t>(-32767));
             SetDword("DialogPositions", "yShop", 32767);
         },
         true, nullptr},
        {"no money and nothing owned",
         [this] {
             SetDword("", "Money", 0);
             SetBinary("", "ownedItems", Ints(std::vector<int32_t>(kCatalogueSize, 0)));
         },
         true, nullptr},
        {"ownedItems of 2004 bytes, read over its first 2000",
         [this] {
             // 501 counts of 4 bytes are 2004 bytes, while the server reads 2000, which is objects
             // 0 to 499. The count at 2 must survive; the one at 100 has no object in the
             // catalogue, so export warns and the stored bytes cannot come back the same.
             std::vector<int32_t> owned(501, 0);
             owned[2] = 9;
             owned[100] = 4;  // beyond the catalogue: the server never shows it
             owned[500] = 7;  // beyond what the server reads
             SetBinary("", "ownedItems", Ints(owned));
         },
         false, "the installed catalogue does not hold"},
        {"short and missing values, read over the server's defaults",
         [this] {
             // Eight bytes cover objects 0 and 1, and the rest come from the loader's defaults.
             // The backup records the outcome of that merge, so import stores complete values and
             // the bytes differ from these short ones.
             SetBinary("", "ownedItems", Ints({2, 0}));  // object 68 keeps a new owner's 1
             DeleteValue("", "Money");
             DeleteValue("Stats", "Hunger");
             // Two bytes replace the low half of the default: with a default below 65536, the
             // bytes 34 12 read as 0x1234, which is 4660.
             SetBinary("Stats", "6", {0x34, 0x12});
             DeleteValue("Stats\\LastDate", "High");
         },
         false, nullptr},
        {"user details outside the code page",
         [this] {
             // The registry and the backup can both hold these texts exactly, hence the
             // byte-for-byte comparison. The warning is still due, because a reader that goes
             // through the code page cannot show all of them.
             SetWideText("UserDetails", "Name", L"Zo\u00eb");
             SetWideText("UserDetails", "City", L"\u0141\u00f3d\u017a");
             SetWideText("UserDetails", "Country", L"\u65e5\u672c");
         },
         true, "cannot be represented in the system's ANSI code page"},
        {"a user detail longer than the server reads",
         [this] { SetText("UserDetails", "Name", std::string(150, 'n')); }, true, "longer than the server reads"},
    };
    for (const StoredState& state : states) {
        SCOPED_TRACE(state.name);
        // Clears the whole root, not just the pet, so nothing of the state before can help or
        // spoil this one.
        DeleteKey("");
        Install();
        state.store();
        // Taken before the dump, so that anything loading might write is already part of the
        // stored bytes compared later.
        const ServerView before = View();
        const RegistryDump stored = Dump();
        const std::wstring backup = File("pet.json");
        std::string output;
        ASSERT_EQ(Companion(L"export " + Quoted(backup), &output), 0u) << output;
        if (state.warning != nullptr) {
            EXPECT_NE(output.find(state.warning), std::string::npos) << output;
        } else {
            // The word must not occur at all: a needless warning fails the test just as a missing
            // one does.
            EXPECT_EQ(output.find("warning"), std::string::npos) << output;
        }
        // Without this the comparison would pass for a value that import never wrote, because the
        // old one would still be there.
        ForgetPet();
        ASSERT_EQ(Companion(L"import " + Quoted(backup), &output), 0u) << output;
        EXPECT_EQ(View(), before);
        if (state.canonical) {
            EXPECT_EQ(Dump(), stored);
        }
    }
}

// ---- Refusals: each leaves the registry byte for byte as it was.

TEST_F(Backup, ImportRefusesWhatItCannotTrustAndWritesNothing)
{
    // Each case spoils a good backup in one place, so the refusal can be put down to that place.
    // The expected words differ with the reason; a file refused on other grounds fails its case.
    const std::wstring good = File("good.json");
    ASSERT_EQ(Companion(L"export " + Quoted(good)), 0u);
    const std::string exported = ReadFileBytes(good);
    // Replaces the first occurrence. When the text is not found, the result is no JSON at all, so
    // the case fails on its expected words instead of quietly importing an unchanged backup.
    const auto edited = [&exported](const std::string& from, const std::string& to) {
        std::string text = exported;
        const size_t at = text.find(from);
        return at == std::string::npos ? std::string("(not found: ") + from + ")" : text.replace(at, from.size(), to);
    };
    // These must match the export's layout to the character, one space after the colon included,
    // and the values that Install stores.
    const std::string stats = "\"statistics\": {";
    const std::string money = "\"money\": 650";
    const std::string panel = "\"x\": 12";
    struct Case {
        const char* name;
        std::string text;
        const char* words;
    };
    // The mark FF FE, then every byte followed by a zero byte, which is UTF-16 with the low byte
    // first for plain ASCII. The case without the mark drops these first two bytes, so the
    // encoding has to be recognised from the text alone.
    std::string utf16 = "\xFF\xFE";
    for (char c : exported) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    // The numbers sit one step past a limit: 2147483648 is one more than a signed 32-bit number
    // holds, 32768 and -32768 are one outside a panel's range, and object 70 is the first after
    // the catalogue's last.
    const std::vector<Case> cases = {
        {"not JSON", "{\"kind\": \"Care Depot pet\", ", "is not valid JSON"},
        {"a key twice", edited(money, money + ", \"money\": 1"), "the key \"money\" is given twice"},
        {"a key twice inside", edited(stats, stats + "\"Health\": 1, "), "the key \"Health\" is given twice"},
        {"a NUL byte", edited(money, money + " ") + std::string(1, '\0'), "it holds a NUL byte"},
        {"UTF-16 with its mark", utf16, "is a UTF-16 text file"},
        {"UTF-16 without", utf16.substr(2), "is a UTF-16 text file"},
        {"an unknown field", edited(money, money + ", \"debts\": 3"), "a field \"debts\" that no backup has"},
        {"no state", "{\"kind\": \"Care Depot pet\", \"version\": 1}", "it lacks \"statistics\""},
        {"no money", edited(money + ",", ""), "it lacks \"money\""},
        {"a statistic missing", edited("\"Health\": 600,", ""), "\"statistics\" lacks \"Health\""},
        {"a statistic beyond 32 bits", edited("\"Health\": 600", "\"Health\": 2147483648"), "whole 32-bit number"},
        {"a fraction", edited("\"Health\": 600", "\"Health\": 600.5"), "whole 32-bit number"},
        {"money below 0", edited(money, "\"money\": -1"), "\"money\" is not a whole number"},
        {"a start date in the future", edited("\"startDate\": ", "\"startDate\": 9"), "lies in the future"},
        {"a panel beyond the screen's range", edited(panel, "\"x\": 32768"), "not within -32767 to 32767"},
        {"a panel below it", edited(panel, "\"x\": -32768"), "not within -32767 to 32767"},
        {"an unknown panel field", edited(panel, panel + ", \"z\": 1"), "which is not a panel with x and y"},
        {"an object of another name", edited("\"Cr\xC3\xA8me\"", "\"Creme\""), "does not exist in the installed"},
        {"an object beyond the catalogue", edited("\"object\": 3", "\"object\": 70"),
         "does not exist in the installed"},
    };
    // Taken once for all cases, so a change left by any of them shows from that case on.
    const RegistryDump stored = Dump();
    for (const Case& refused : cases) {
        SCOPED_TRACE(refused.name);
        const std::wstring path = File("bad.json");
        WriteFileBytes(path, refused.text);
        std::string output;
        EXPECT_EQ(Companion(L"import " + Quoted(path), &output), 1u) << output;
        EXPECT_NE(output.find(refused.words), std::string::npos) << output;
        EXPECT_NE(output.find("nothing was imported"), std::string::npos) << output;
        EXPECT_EQ(Dump(), stored);
    }
}

TEST_F(Backup, NamesThatAreNoRegularFileAreRefusedAtOnceAndMessagesSayWhy)
{
    const std::wstring folder = Widen(folder_.Path());
    // The 120 letters make the path longer than the 80 characters that a message shows, wherever
    // the scratch folder lies. No such file exists, so the failure is error 2, file not found.
    const std::wstring longName = folder + std::wstring(120, L'a') + L".json";
    struct Case {
        const char* command;
        std::wstring path;
        std::vector<std::string> words;
        std::vector<std::string> absent;
    };
    // The long name must appear with its first 80 characters and must not appear with 81, which
    // pins the cut exactly. The tab must be printed as \x09, so that a control character in a name
    // cannot reach the console.
    const std::vector<Case> cases = {
        {"import", L"COM1", {"COM1 is a device, not a file"}, {}},
        {"import", L"NUL", {"NUL is a device, not a file"}, {}},
        {"import", folder + L"CON.json", {"is a device, not a file"}, {}},
        {"export", L"COM1", {"COM1 is a device, not a file", "nothing was exported"}, {}},
        {"import", folder.substr(0, folder.size() - 1), {"is a folder, not a file"}, {}},
        {"export", folder.substr(0, folder.size() - 1), {"is a folder, not a file"}, {}},
        // The system's own words and its error code; a long name cut at 80 characters.
        {"import",
         longName,
         {"cannot open " + std::string(longName.begin(), longName.begin() + 80) + "...: ", "(error 2)"},
         {std::string(longName.begin(), longName.begin() + 81)}},
        {"import", folder + L"tab\there.json", {"tab\\x09here.json"}, {"tab\there"}},
    };
    for (const Case& refused : cases) {
        // Names the case by command and path length, because the path is wide text and the trace
        // takes narrow text.
        SCOPED_TRACE(refused.command + std::string(" ") + std::to_string(refused.path.size()));
        std::string output;
        EXPECT_EQ(Companion(Widen(refused.command) + L" " + Quoted(refused.path), &output), 1u) << output;
        for (const std::string& words : refused.words) {
            EXPECT_NE(output.find(words), std::string::npos) << output;
        }
        for (const std::string& words : refused.absent) {
            EXPECT_EQ(output.find(words), std::string::npos) << output;
        }
    }
}

// Two refusals in a row against the same existing file. Its content is no backup, which does not
// matter here: it must simply be the same bytes at the end.
TEST_F(Backup, ExportRefusesWithoutACatalogueOrAPetAndKeepsThePreviousBackup)
{
    const std::wstring backup = File("pet.json");
    WriteFileBytes(backup, "the previous backup");
    std::string output;

    SetText("", "DataBaseFile", "missing.bin");
    EXPECT_EQ(Companion(L"export " + Quoted(backup), &output), 1u);
    EXPECT_NE(output.find("cannot name the owned objects"), std::string::npos) << output;
    // Restored so that the next refusal can have no cause but the missing pet.
    SetText("", "DataBaseFile", "objects.bin");

    DeleteKey("Stats");
    EXPECT_EQ(Companion(L"export " + Quoted(backup), &output), 1u);
    EXPECT_NE(output.find("no pet to export yet"), std::string::npos) << output;
    // Loading fills in defaults for missing values. An export that stored them would create a pet
    // and then find one to export, so the key must still be absent.
    EXPECT_FALSE(KeyExists("Stats")) << "export made a pet";
    EXPECT_EQ(ReadFileBytes(backup), "the previous backup");
}

TEST_F(Backup, AFailedWriteKeepsThePreviousBackupByteForByte)
{
    const std::wstring backup = File("pet.json");
    WriteFileBytes(backup, "the previous backup");
    {
        // Another program has it open and lets nobody replace it.
        KernelHandle held(::CreateFileW(backup.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
        // The handle shares reading and writing but not deletion, and Windows then refuses to
        // replace or remove the file. The test rests on that missing share flag.
        ASSERT_TRUE(held);
        std::string output;
        EXPECT_EQ(Companion(L"export " + Quoted(backup), &output), 1u);
        EXPECT_NE(output.find("cannot write"), std::string::npos) << output;
        EXPECT_NE(output.find("(error "), std::string::npos) << output;
    }
    EXPECT_EQ(ReadFileBytes(backup), "the previous backup");
    // The log is the one of the single run so far. A fourth file would be a temporary one that the
    // failed export did not remove.
    EXPECT_EQ(FilesIn(folder_.Path()).size(), 3u)
        << "objects.bin, pet.json and the log; the temporary file is left behind";
    std::string output;
    // The same command works once the handle is closed, which shows that the handle was what
    // stopped it.
    EXPECT_EQ(Companion(L"export " + Quoted(backup), &output), 0u) << output;
    EXPECT_NE(ReadFileBytes(backup).find("\"kind\": \"Care Depot pet\""), std::string::npos);
}

TEST_F(Backup, APathOutsideTheCodePageWorks)
{
    const std::wstring folder = Widen(folder_.Path()) + L"\u0141ukasz\\";
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring backup = folder + L"pet \u65e5.json";
    std::string output;
    EXPECT_EQ(Companion(L"export " + Quoted(backup), &output), 0u) << output;
    // The message gives the letter as an escape, as the code page may lack it. The file itself
    // must be found under its real name, which the import below proves.
    EXPECT_NE(output.find("\\u0141ukasz"), std::string::npos) << output;
    // Changed so that the 650 expected afterwards can come only from the imported file.
    SetDword("", "Money", 1);
    EXPECT_EQ(Companion(L"import " + Quoted(backup), &output), 0u) << output;
    EXPECT_EQ(Dword("", "Money"), 650u);
    ::DeleteFileW(backup.c_str());
    ::RemoveDirectoryW(folder.c_str());
}

// ---- The server and the import exclude each other.

TEST_F(Backup, AServerStartDuringAnImportIsRefusedAndTheImportStands)
{
    const std::wstring backup = File("pet.json");
    ASSERT_EQ(Companion(L"export " + Quoted(backup)), 0u);
    // A large file keeps the import busy for a while after it took the mutex.
    std::string text = ReadFileBytes(backup);
    // 30 << 20 is 31457280 spaces, placed before the last two characters, the closing bracket and
    // the line break. White space is allowed there in JSON, so the backup stays valid and is
    // merely slow to read.
    text.insert(text.size() - 2, std::string(30 << 20, ' '));
    WriteFileBytes(backup, text);
    // Both differ from the backup, so the values checked at the end show that the interrupted
    // import did finish.
    SetDword("", "Money", 1);
    SetDword("Stats", "Health", 2);

    PROCESS_INFORMATION started{};
    // Start rather than Companion, because the test has to act while the import runs and needs its
    // thread handle to suspend it.
    const std::wstring log = Start(L"import " + Quoted(backup), &started);
    KernelHandle import(started.hProcess);
    KernelHandle thread(started.hThread);
    // Frozen as soon as it holds the mutex (a handle of ours would keep the
    // mutex alive by itself, so none is kept).
    const ULONGLONG deadline = ::GetTickCount64() + kProcessTimeoutMs;
    // Polls without a pause, since the import may hold the mutex only briefly. The loop also ends
    // when the import does or when time runs out; the check after the suspension tells these
    // outcomes apart.
    while (!ServerMutexHeld(root_.c_str()) && ::WaitForSingleObject(import.Get(), 0) == WAIT_TIMEOUT &&
           ::GetTickCount64() < deadline) {
    }
    ::SuspendThread(thread.Get());
    ASSERT_TRUE(ServerMutexHeld(root_.c_str())) << "the import ended before it could be caught holding the mutex";

    ServerProcess server;
    // The suspended import still has its handle open, so the mutex still exists and the server's
    // claim finds the name taken. It ends with code 8 instead of opening a window.
    EXPECT_EQ(server.StartExpectingFailure(root_), static_cast<DWORD>(kExitAlreadyRunning));
    std::string output;
    EXPECT_EQ(Companion(L"start --exe \"" + Widen(ExecutableFolder()) + L"CareDepotUnderTest.exe\"", &output), 1u);
    EXPECT_NE(output.find("an import is running"), std::string::npos) << output;

    ::ResumeThread(thread.Get());
    EXPECT_EQ(Finish(import, log, &output), 0u) << output;
    EXPECT_EQ(Dword("", "Money"), 650u);
    EXPECT_EQ(Dword("Stats", "Health"), 600u);

    // With a server running, import refuses and export warns.
    ServerProcess running;
    ASSERT_TRUE(running.Start(root_));
    EXPECT_EQ(Companion(L"import " + Quoted(backup), &output), 1u);
    EXPECT_NE(output.find("a Care Depot server is running"), std::string::npos) << output;
    // Export reads and does not need the mutex, so it succeeds beside a server. The server saves
    // with a delay, hence the warning that the latest changes may be absent.
    EXPECT_EQ(Companion(L"export " + Quoted(File("running.json")), &output), 0u);
    EXPECT_NE(output.find("the state saved within the last few seconds"), std::string::npos) << output;
    running.Close();
}

// ---- The server's daily backups

// The test build's probe of a server (server_probe.h), held open so that its
// last figures, published as the server ends, can be read afterwards.
class Probe {
public:
    // The name is formed from the server's process id, so this can be built only after the server
    // has started. A mapping lives as long as a view or handle to it is open, which keeps the
    // figures readable after the server has ended.
    explicit Probe(DWORD processId)
        : mapping_(::OpenFileMappingA(FILE_MAP_READ, FALSE, ServerProbeName(processId).c_str())),
          view_(mapping_ ? ::MapViewOfFile(mapping_.Get(), FILE_MAP_READ, 0, 0, 0) : nullptr)
    {}
    bool Valid() const { return view_.Valid(); }
    // Copies the whole structure and returns its counter. It gives 0 when there is no view, so a
    // test should check Valid before it trusts a 0.
    uint32_t BackupWrites() const
    {
        ServerProbe probe{};
        if (view_) {
            std::memcpy(&probe, view_.Get(), sizeof(probe));
        }
        return probe.backupWrites;
    }

private:
    // Declared before the view because members are initialised in this order, and the view is made
    // from this handle.
    KernelHandle mapping_;
    MappedView view_;
};

// The server's test build takes CARE_DEPOT_TEST_DATE as today, or the date
// in the file CARE_DEPOT_TEST_DATE_FILE names, read whenever it asks; the
// companion's takes CARE_DEPOT_TEST_DATE.
class DailyBackup : public Backup {
protected:
    void SetUp() override
    {
        Backup::SetUp();
        ::SetEnvironmentVariableA("CARE_DEPOT_TEST_PROBE", "1");
    }

    void TearDown() override
    {
        // The environment belongs to the whole test process: a date left behind would reach the
        // servers and companions of the next test.
        for (const char* name : {"CARE_DEPOT_TEST_DATE", "CARE_DEPOT_TEST_DATE_FILE", "CARE_DEPOT_TEST_PROBE"}) {
            ::SetEnvironmentVariableA(name, nullptr);
        }
        Backup::TearDown();
    }

    std::string Folder() { return folder_.Path() + "Backups\\"; }
    // The pattern the server uses for its backups, for example pet-2026-03-10.json for the 10th of
    // March.
    std::wstring Named(const std::string& date) { return Widen(Folder() + "pet-" + date + ".json"); }

    // The backup files in the folder, sorted; any other file too.
    std::vector<std::string> Files() { return FilesIn(Folder()); }

    std::map<std::string, std::string> FilesAndContents()
    {
        std::map<std::string, std::string> contents;
        for (const std::string& name : Files()) {
            contents[name] = ReadFileBytes(Widen(Folder() + name));
        }
        return contents;
    }

    static bool Exists(const std::wstring& path)
    {
        // True for a folder as well as for a file, unlike Files, which lists no folders.
        return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    // Polls until check holds, for at most that long; its last answer.
    static bool Within(DWORD milliseconds, const std::function<bool()>& check)
    {
        // Checks before it first sleeps, so a condition that already holds costs no time. The
        // check after the loop catches one that came true during the last sleep, and still gives
        // one answer when the time is 0.
        for (const ULONGLONG deadline = ::GetTickCount64() + milliseconds; ::GetTickCount64() < deadline;) {
            if (check()) {
                return true;
            }
            ::Sleep(20);
        }
        return check();
    }

    static bool AppearsWithin(const std::wstring& path, DWORD milliseconds)
    {
        return Within(milliseconds, [&] { return Exists(path); });
    }

    // Starts a server for that day, waits until it has begun that many
    // backup writes, and closes it, which waits for its file work. Returns
    // the writes it began.
    uint32_t RunServerOn(const std::string& date, uint32_t writes = 1)
    {
        ::SetEnvironmentVariableA("CARE_DEPOT_TEST_DATE", date.c_str());
        // With writes at 0 the wait is over at once, and the count returned is still meaningful:
        // it is read after Close has waited for the file work, so a write that began late is
        // included.
        ServerProcess server;
        EXPECT_TRUE(server.Start(root_));
        const Probe probe(server.ProcessId());
        EXPECT_TRUE(probe.Valid());
        EXPECT_TRUE(Within(10000, [&] { return probe.BackupWrites() >= writes; }))
            << "writes begun: " << probe.BackupWrites();
        EXPECT_EQ(server.Close(), 0u);
        return probe.BackupWrites();
    }

    // A backup of megabytes (a long user detail), so that its file work is
    // still under way when a test's next message arrives.
    void LargeBackup() { SetText("UserDetails", "Name", std::string(8 << 20, 'x')); }

    // What export writes for the registry as it stands: what a backup
    // taken now holds.
    std::string Exported()
    {
        // The file goes beside the catalogue and not into Backups, so it never appears among the
        // daily files that the tests list.
        std::string output;
        EXPECT_EQ(Companion(L"export " + Quoted(File("export.json")), &output), 0u) << output;
        return ReadFileBytes(File("export.json"));
    }
};

TEST_F(DailyBackup, OneADayTheNewestSevenKeptAndNothingElseTouched)
{
    EXPECT_EQ(RunServerOn("2026-03-10"), 1u);
    const std::string first = ReadFileBytes(Named("2026-03-10"));
    ASSERT_FALSE(first.empty());
    // A second backup on the same day would now hold 999, so comparing with the first content
    // shows a rewrite even when the file's name stays the same.
    SetDword("", "Money", 999);
    EXPECT_EQ(RunServerOn("2026-03-10", 0), 0u) << "the day's backup is written once";
    EXPECT_EQ(Files(), std::vector<std::string>{"pet-2026-03-10.json"});
    EXPECT_EQ(ReadFileBytes(Named("2026-03-10")), first);

    // Eight older days by hand, and names that only look like backups.
    for (int day = 1; day <= 8; ++day) {
        WriteFileBytes(Named("2026-03-0" + std::to_string(day)), first);
    }
    // The 30th of February is no date, the second name has none, and the third has more after the
    // ending. Such files must neither use up one of the seven places nor be deleted.
    const std::vector<std::string> others = {"pet-2026-02-30.json", "pet-notes.json", "pet-2026-03-01.json.old"};
    for (const std::string& name : others) {
        WriteFileBytes(Widen(Folder() + name), "mine");
    }
    // With this day there are ten valid backups: the 1st to the 8th, the 10th and the 11th. The
    // newest seven reach back to the 4th, so the 1st, 2nd and 3rd have to go.
    RunServerOn("2026-03-11");
    std::vector<std::string> expected = others;
    for (const char* date : {"03-05", "03-06", "03-07", "03-08", "03-10", "03-11"}) {
        expected.push_back(std::string("pet-2026-") + date + ".json");
    }
    expected.push_back("pet-2026-03-04.json");
    std::sort(expected.begin(), expected.end());
    // Seven kept: 11, 10, 08, 07, 06, 05 and 04.
    EXPECT_EQ(Files(), expected);
    EXPECT_EQ(ReadFileBytes(Widen(Folder() + "pet-notes.json")), "mine");

    std::string output;
    ASSERT_EQ(Companion(L"backups", &output), 0u) << output;
    // The 11th was written after the money became 999, and the 10th still holds 650. The newest
    // comes first in the list.
    const size_t newest = output.find("2026-03-11  money 999  age 0 days");
    EXPECT_NE(newest, std::string::npos) << output;
    EXPECT_LT(newest, output.find("2026-03-10  money 650  age 1 day  ")) << output;
    EXPECT_NE(output.find("owned objects 6"), std::string::npos) << output;
}

TEST_F(DailyBackup, IsWhatExportWritesAndImportLatestRestoresIt)
{
    const ServerView before = View();
    RunServerOn("2026-04-01");
    // Compared byte for byte, so the server's backup and the companion's export have to produce
    // the same text. The server has ended by then, and nothing changes the registry between the
    // two.
    EXPECT_EQ(ReadFileBytes(Named("2026-04-01")), Exported());

    ForgetPet();
    SetDword("", "Money", 3);
    std::string output;
    ASSERT_EQ(Companion(L"import --latest", &output), 0u) << output;
    EXPECT_EQ(View(), before);

    // The same refusals as import: not while a server runs.
    ServerProcess running;
    ASSERT_TRUE(running.Start(root_));
    EXPECT_EQ(Companion(L"import --latest", &output), 1u);
    EXPECT_NE(output.find("a Care Depot server is running"), std::string::npos) << output;
    running.Close();
    EXPECT_EQ(Companion(L"import", &output), 1u) << "neither a file nor --latest";
}

// A clock that ran a week ahead and came back, or backups copied from
// another machine: the files dated after today must not push today's out.
TEST_F(DailyBackup, DatedAfterTodayNeverCountedDeletedOrTakenAsTheLatest)
{
    // Called before the first request in each test that sends the server messages.
    RegisterRequestMessages();
    const std::string backup = Exported();
    const size_t money = backup.find("\"money\": 650");
    ASSERT_NE(money, std::string::npos) << backup;
    const auto withMoney = [&](int amount) {
        // The 12 characters replaced are exactly "money": 650, quotes included. Every file made
        // this way is a valid backup that its amount identifies.
        return std::string(backup).replace(money, 12, "\"money\": " + std::to_string(amount));
    };
    ASSERT_TRUE(::CreateDirectoryA(Folder().c_str(), nullptr));
    std::map<std::string, std::string> future;
    // Eight files, one more than are kept: if dates after today counted, they would fill all seven
    // places and push out today's.
    for (int day = 1; day <= 8; ++day) {
        const std::string name = "pet-2030-01-0" + std::to_string(day) + ".json";
        future[name] = withMoney(2030);
        WriteFileBytes(Widen(Folder() + name), future[name]);
    }
    // Ten days in April with amounts from 420 to 429. Together with today's there are eleven, of
    // which the four oldest, the 20th to the 23rd, must go.
    for (int day = 20; day <= 29; ++day) {
        WriteFileBytes(Named("2027-04-" + std::to_string(day)), withMoney(400 + day));
    }
    SetDword("", "Money", 700);

    // Written at the start, then kept through a save.
    ::SetEnvironmentVariableA("CARE_DEPOT_TEST_DATE", "2027-05-01");
    ServerProcess server;
    ASSERT_TRUE(server.Start(root_));
    const Probe probe(server.ProcessId());
    ASSERT_TRUE(AppearsWithin(Named("2027-05-01"), 10000));
    server.Send(kPetAddMoney, 5);
    // Waiting for the save matters: it is the moment at which the server could write the day's
    // backup a second time.
    EXPECT_TRUE(Within(10000, [this] { return Dword("", "Money") == 705; })) << "the save";
    EXPECT_EQ(server.Close(), 0u);
    EXPECT_EQ(probe.BackupWrites(), 1u) << "not written again at the save";

    // The backup was taken at the start, before the 5 were added. The comma closes the number, so
    // a longer one such as 7005 cannot match.
    EXPECT_NE(ReadFileBytes(Named("2027-05-01")).find("\"money\": 700,"), std::string::npos);
    std::vector<std::string> expected;
    for (const auto& [name, text] : future) {
        expected.push_back(name);
        EXPECT_EQ(ReadFileBytes(Widen(Folder() + name)), text) << name;
    }
    // Seven on or before today: the 1st of May and six days of April.
    for (const char* day : {"04-24", "04-25", "04-26", "04-27", "04-28", "04-29", "05-01"}) {
        expected.push_back(std::string("pet-2027-") + day + ".json");
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(), expected);

    std::string output;
    ASSERT_EQ(Companion(L"backups", &output), 0u) << output;
    // From the 1st of May 2027 to the 8th of January 2030 are 983 days. Such a backup gets words
    // of its own, and the check for "age -" below rules out a negative age.
    EXPECT_NE(output.find("2030-01-08  money 2030  dated in the future (in 983 days)  owned objects 6"),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("2027-05-01  money 700  age 0 days"), std::string::npos) << output;
    EXPECT_NE(output.find("8 backups are dated after today (2027-05-01)"), std::string::npos) << output;
    EXPECT_EQ(output.find("age -"), std::string::npos) << output;

    // The result tells which file was used: 700 is today's, while the newest by name alone would
    // bring 2030.
    SetDword("", "Money", 1);
    ASSERT_EQ(Companion(L"import --latest", &output), 0u) << output;
    EXPECT_NE(output.find("pet-2027-05-01.json"), std::string::npos) << output;
    EXPECT_EQ(Dword("", "Money"), 700u);

    // Nothing on or before today: nothing is taken.
    for (int day = 24; day <= 29; ++day) {
        ::DeleteFileW(Named("2027-04-" + std::to_string(day)).c_str());
    }
    ::DeleteFileW(Named("2027-05-01").c_str());
    // With only files dated in the future left, the import has to refuse rather than fall back on
    // one of them.
    const RegistryDump stored = Dump();
    EXPECT_EQ(Companion(L"import --latest", &output), 1u) << output;
    EXPECT_NE(output.find("every backup in"), std::string::npos) << output;
    EXPECT_EQ(Dump(), stored);
}

TEST_F(DailyBackup, ACutOrInvalidBackupOfTodayIsWrittenAgainAtTheNextStart)
{
    const std::string whole = Exported();
    ASSERT_FALSE(whole.empty());
    // One case has the full length but only zero bytes, and one has a whole backup with more after
    // it, so neither the size nor a good beginning is enough to accept a file. Two characters off
    // the end remove the last bracket and the line break.
    const std::vector<std::pair<const char*, std::string>> damages = {
        {"cut in the middle", whole.substr(0, whole.size() / 2)},
        {"cut before its last bracket", whole.substr(0, whole.size() - 2)},
        {"zeroed, as after a power cut", std::string(whole.size(), '\0')},
        {"empty", ""},
        {"another kind of JSON", "{\"kind\": \"something else\"}\n"},
        {"more after its end", whole + "}\n"},
    };
    ASSERT_TRUE(::CreateDirectoryA(Folder().c_str(), nullptr));
    for (const auto& [damage, text] : damages) {
        SCOPED_TRACE(damage);
        WriteFileBytes(Named("2026-07-01"), text);
        // One write although a file for the day exists: the server has to read that file and find
        // it unusable before it replaces it.
        EXPECT_EQ(RunServerOn("2026-07-01"), 1u);
        EXPECT_EQ(ReadFileBytes(Named("2026-07-01")), whole);
        EXPECT_EQ(Files(), std::vector<std::string>{"pet-2026-07-01.json"}) << "no temporary left";
    }
}

TEST_F(DailyBackup, AFailedWriteIsTriedOnceMoreInARunNotAtEverySave)
{
    RegisterRequestMessages();
    ASSERT_TRUE(::CreateDirectoryA(Folder().c_str(), nullptr));
    ::SetEnvironmentVariableA("CARE_DEPOT_TEST_DATE", "2026-08-01");
    // The order matters: the first pass leaves a real backup for the day, which the second deletes
    // to put a folder in its place.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "today's name is a folder" : "the write succeeds");
        if (fails) {
            ASSERT_TRUE(::DeleteFileW(Named("2026-08-01").c_str()));
            ASSERT_TRUE(::CreateDirectoryW(Named("2026-08-01").c_str(), nullptr));
        }
        ServerProcess server;
        ASSERT_TRUE(server.Start(root_));
        const Probe probe(server.ProcessId());
        ASSERT_TRUE(Within(10000, [&] { return probe.BackupWrites() >= 1; }));
        for (int save = 1; save <= 3; ++save) {
            // Read before the request is sent, so that the wait below is for this save and not for
            // an earlier one.
            const uint32_t money = Dword("", "Money") + 1;
            server.Send(kPetAddMoney, 1);
            EXPECT_TRUE(Within(10000, [&] { return Dword("", "Money") == money; })) << "save " << save;
        }
        EXPECT_EQ(server.Close(), 0u);
        // A failure is tried again at the next save after it, and no more.
        EXPECT_EQ(probe.BackupWrites(), fails ? 2u : 1u);
        // The folder that blocks the name is not listed, so an empty list also means that no
        // temporary file remained.
        EXPECT_EQ(Files(), fails ? std::vector<std::string>{} : std::vector<std::string>{"pet-2026-08-01.json"});
    }
}

TEST_F(DailyBackup, PastMidnightTheNextSaveBacksUpButNothingIsWrittenAfterTidying)
{
    RegisterRequestMessages();
    const std::wstring dateFile = File("today.txt");
    ::SetEnvironmentVariableA("CARE_DEPOT_TEST_DATE_FILE", (folder_.Path() + "today.txt").c_str());
    // About 8 MB of text, so the first day's file work is likely to be unfinished when the tidying
    // request arrives.
    LargeBackup();
    for (const bool tidy : {false, true}) {
        SCOPED_TRACE(tidy ? "after PetTidyRegistry" : "without it");
        // Back to the first day for each pass, since the pass before left the second day in the
        // file.
        WriteFileBytes(dateFile, "2026-05-01");
        ServerProcess server;
        ASSERT_TRUE(server.Start(root_));
        std::map<std::string, std::string> atTidy;
        if (tidy) {
            // At once: the day's file work may be under way, and is stopped.
            server.Send(kPetTidyRegistry);
            // What is there when the request has been dealt with, which may be no file or the
            // whole backup. Both are accepted; what counts is that nothing changes afterwards.
            atTidy = FilesAndContents();
        } else {
            ASSERT_TRUE(AppearsWithin(Named("2026-05-01"), 10000));
        }
        // The date changes under a running server, which reads the file again when it asks for the
        // day. The request after it causes the save at which the new day is noticed.
        WriteFileBytes(dateFile, "2026-05-02");
        server.Send(kPetAddMoney, 5);
        // Without tidying the backup has to appear; after it, the five seconds must pass without
        // one.
        EXPECT_EQ(AppearsWithin(Named("2026-05-02"), tidy ? 5000 : 10000), !tidy);
        EXPECT_EQ(server.Close(), 0u);
        if (tidy) {
            EXPECT_EQ(FilesAndContents(), atTidy) << "nothing written after PetTidyRegistry";
            for (const auto& [name, text] : atTidy) {
                EXPECT_EQ(name, "pet-2026-05-01.json") << "no temporary left";
            }
        }
        EXPECT_EQ(Exists(Named("2026-05-02")), !tidy);
        ::DeleteFileW(Named("2026-05-01").c_str());
        ::DeleteFileW(Named("2026-05-02").c_str());
    }

    DeleteValue("", "DataBaseFile");
    ServerProcess refused;
    EXPECT_NE(refused.StartExpectingFailure(root_), 0u);
    EXPECT_FALSE(Exists(Named("2026-05-01")));
}

// The system may end the process as soon as WM_ENDSESSION returns.
TEST_F(DailyBackup, TheFileWorkEndsWholeBeforeTheSessionDoes)
{
    LargeBackup();
    // Exported before the server starts, to have the expected bytes without depending on the
    // server's own work.
    const std::string whole = Exported();
    ::SetEnvironmentVariableA("CARE_DEPOT_TEST_DATE", "2026-09-01");
    ServerProcess server;
    ASSERT_TRUE(server.Start(root_));
    DWORD_PTR answer = 0;
    // The two messages a window gets when a session ends, sent in their usual order. Each call
    // returns when the server has handled it, or fails after ten seconds.
    ASSERT_TRUE(::SendMessageTimeoutA(server.Window(), WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 10000, &answer));
    ASSERT_TRUE(::SendMessageTimeoutA(server.Window(), WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 10000, &answer));
    // Ended at once, with no chance to complete anything, so a whole file afterwards proves that
    // the writing was done before the answer to WM_ENDSESSION.
    server.Kill();
    EXPECT_EQ(ReadFileBytes(Named("2026-09-01")), whole);
    EXPECT_EQ(Files(), std::vector<std::string>{"pet-2026-09-01.json"});
}

TEST_F(DailyBackup, AFailedWriteLeavesTheServerRunningAndOldBackupsIntact)
{
    struct Obstacle {
        const char* name;
        std::function<void()> place;
    };
    // The rows build on each other: the second removes the file that the first put in the folder's
    // place, then creates the folder itself.
    const std::vector<Obstacle> obstacles = {
        {"Backups is a file", [this] { WriteFileBytes(Widen(folder_.Path() + "Backups"), "not a folder"); }},
        {"today's name is a folder",
         [this] {
             ::DeleteFileA((folder_.Path() + "Backups").c_str());
             ::CreateDirectoryA(Folder().c_str(), nullptr);
             WriteFileBytes(Named("2026-06-01"), "yesterday");
             ::CreateDirectoryW(Named("2026-06-02").c_str(), nullptr);
         }},
    };
    for (const Obstacle& obstacle : obstacles) {
        SCOPED_TRACE(obstacle.name);
        obstacle.place();
        // In the first case Backups is a file, so nothing is found below it and the list is empty
        // both before and after.
        const std::vector<std::string> files = Files();
        ::SetEnvironmentVariableA("CARE_DEPOT_TEST_DATE", "2026-06-02");
        ServerProcess server;
        ASSERT_TRUE(server.Start(root_));
        const Probe probe(server.ProcessId());
        // The counter rises when a write begins, so it shows an attempt even though no file can
        // come of it.
        EXPECT_TRUE(Within(10000, [&] { return probe.BackupWrites() >= 1; })) << "the write was tried";
        EXPECT_TRUE(::IsWindow(server.Window()));
        EXPECT_EQ(server.Close(), 0u);
        EXPECT_EQ(Files(), files) << "no file added, none removed, no temporary left";
    }
    EXPECT_EQ(ReadFileBytes(Named("2026-06-01")), "yesterday");
}

// What import --latest cannot take, said by it and by doctor.
TEST_F(DailyBackup, AnInvalidNewestIsNamedAndTheNewestValidOneOffered)
{
    const std::string whole = Exported();
    ASSERT_TRUE(::CreateDirectoryA(Folder().c_str(), nullptr));
    ::SetEnvironmentVariableA("CARE_DEPOT_TEST_DATE", "2027-05-01");
    // One file of each kind: dated after today, today's but cut, valid JSON that is no pet, and a
    // good one from three days ago. The search for a valid backup must pass over the first three.
    WriteFileBytes(Named("2030-01-01"), whole);
    WriteFileBytes(Named("2027-05-01"), whole.substr(0, whole.size() / 2));
    WriteFileBytes(Named("2027-04-30"), "[]");
    WriteFileBytes(Named("2027-04-28"), whole);
    const RegistryDump stored = Dump();

    std::string output;
    EXPECT_EQ(Companion(L"import --latest", &output), 1u) << output;
    // Checked in two parts because the folder's path stands between them. The good backup is
    // offered by name but not imported, as the unchanged registry confirms.
    EXPECT_NE(output.find("the newest backup in "), std::string::npos) << output;
    EXPECT_NE(output.find("cannot be restored: pet-2027-05-01.json is not valid JSON; nothing was imported; the "
                          "newest valid one is pet-2027-04-28.json in the same folder"),
              std::string::npos)
        << output;
    EXPECT_EQ(Dump(), stored);

    EXPECT_EQ(Companion(L"doctor", &output), 1u) << output;
    for (const char* line :
         {"daily backup pet-2027-05-01.json is not valid JSON (in ",
          "delete it: the server writes today's backup again at its next start",
          "daily backup pet-2027-04-30.json is not a pet backup", "delete it or move it away: it cannot be restored",
          "daily backup pet-2030-01-01.json (in ",
          ") is dated 976 days after today (2027-05-01): the server neither counts nor deletes it, "
          "and import --latest skips it"}) {
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    }
    // A sound backup is no finding, so the doctor must not mention it.
    EXPECT_EQ(output.find("pet-2027-04-28.json"), std::string::npos) << output;
}

// ---- companion doctor

// A whole installation: the backup fixture's settings and catalogue, with
// every picture, photo, the sound, the score board and its settings.
class Doctor : public Backup {
protected:
    // Also called by the fault test between faults, on the same scratch folder, so every step has
    // to work when its files and folders already exist.
    void SetUp() override
    {
        Backup::SetUp();
        const std::string top = folder_.Path();
        // Root is stored without a final separator and the photo folder with one, so the doctor
        // has to cope with both forms.
        SetText("", "Root", top.substr(0, top.size() - 1));
        SetText("", "PhotoAlbumDirectory", top + "Photos\\");
        // The number of the last photo, not how many there are: 2 means photos 0, 1 and 2, which
        // are written below.
        SetDword("", "MaxPhoto", 2);
        SetBinary("ScoreBoard", "CodeWords", {'a', 0, 'b', 0, 0});
        SetDword("ScoreBoard", "CodeWordStep", 7);
        for (const char* sub : {"Images", "Photos", "Sounds"}) {
            ::CreateDirectoryA((top + sub).c_str(), nullptr);
        }
        for (int n = 0; n < kCatalogueSize; ++n) {
            folder_.Write("Images\\" + std::to_string(n) + ".bmp", picture_);
        }
        for (int n = 0; n <= 2; ++n) {
            folder_.Write("Photos\\" + std::to_string(n) + ".bmp", picture_);
        }
        folder_.Write("Sounds\\187.wav", {'R', 'I', 'F', 'F'});
        // The page's fixed folder, in the prefix the tests share with the
        // demo: made only when missing, and removed again by TearDown.
        std::string board = kScoreBoardPagePath;
        // Cuts the page's file name off and leaves its folder.
        board.resize(board.find_last_of('\\'));
        // The parent comes first because CreateDirectoryA makes a single level at a time.
        for (const std::string& folder : {board.substr(0, board.find_last_of('\\')), board}) {
            // Fails for a folder that already exists, so just the ones made here are noted for
            // removal. A repeated SetUp therefore adds no folder twice.
            if (::CreateDirectoryA(folder.c_str(), nullptr)) {
                madeFolders_.insert(madeFolders_.begin(), folder);
            }
        }
    }

    void TearDown() override
    {
        // The deepest folder goes first, as one that still contains something cannot be removed.
        // For the same reason a folder that has gained other content stays.
        for (const std::string& folder : madeFolders_) {
            ::RemoveDirectoryA(folder.c_str());
        }
        Backup::TearDown();
    }

    const std::vector<uint8_t> picture_ = PhotoPattern{8, 8}.File();
    std::vector<std::string> madeFolders_;  // deepest first
};

TEST_F(Doctor, EachFaultAloneGivesItsLineAndExitCodeOne)
{
    std::string output;
    // The untouched installation must give no finding at all; otherwise a line found later could
    // not be put down to the fault that was made.
    ASSERT_EQ(Companion(L"doctor", &output), 0u) << output;
    EXPECT_EQ(output, "no problems found (70 objects in the catalogue; server not running)\n");

    struct Fault {
        const char* name;
        std::function<void()> make;
        std::string line;              // a part of the finding's line
        const char* absent = nullptr;  // a text the output must not hold
        // For a fault outside the scratch folder and registry root, which the reset after each
        // case does not reach: the score-board folder that is moved aside.
        std::function<void()> undo = nullptr;
    };
    const std::string top = folder_.Path();
    std::vector<uint8_t> truncated = picture_;
    // Ten bytes short of what its header promises, so the picture is not whole.
    truncated.resize(truncated.size() - 10);
    // Whole, but 26000 x 26000 pixels in 2 GB (a sparse file).
    const TrueColourHead huge = TrueColourHeadOf(26000, 26000);
    std::string board = kScoreBoardPagePath;
    board.resize(board.find_last_of('\\'));
    const std::string boardAside = board + ".aside";
    // Where the expected text runs on into "1 problem found", the case also proves that one fault
    // does not cause a second finding.
    const std::vector<Fault> faults = {
        {"Root missing", [this] { DeleteValue("", "Root"); }, "\\Root is missing; to fix: install Care Depot again"},
        {"LocalRoot no folder", [this] { SetText("", "LocalRoot", "C:\\nowhere\\"); },
         "\\LocalRoot names the folder C:\\nowhere\\, which does not exist"},
        {"Root a file", [&] { SetText("", "Root", top + "objects.bin"); },
         "\\Root names " + top + "objects.bin, which is a file, not a folder", "names the folder"},
        {"Root a number", [this] { SetDword("", "Root", 0); },
         "\\Root is not of the type the server reads (a text); to fix: install Care Depot again (Setup.exe), which "
         "writes every setting\n1 problem found",
         "names"},
        {"DataBaseFile too long", [this] { SetText("", "DataBaseFile", std::string(300, 'x')); },
         "DataBaseFile is 260 bytes or longer"},
        {"PhotoAlbumDirectory missing", [this] { DeleteValue("", "PhotoAlbumDirectory"); },
         "\\PhotoAlbumDirectory is missing"},
        {"MaxPhoto a text", [this] { SetText("", "MaxPhoto", "2"); },
         "\\MaxPhoto is not of the type the server reads (a number); to fix: install Care Depot again (Setup.exe), "
         "which writes every setting\n1 problem found"},
        {"a user detail missing", [this] { DeleteValue("UserDetails", "City"); }, "UserDetails\\City is missing"},
        {"code words missing", [this] { DeleteKey("ScoreBoard"); }, "code words"},
        {"catalogue broken",
         [this] {
             folder_.Write("objects.bin", {1, 0, 0, 0, 9});
         },
         "to fix: rebuild it with"},
        {"object picture missing", [&] { ::DeleteFileA((top + "Images\\5.bmp").c_str()); }, "Images\\5.bmp is missing"},
        {"object picture truncated", [&] { folder_.Write("Images\\6.bmp", truncated); },
         "Images\\6.bmp is refused: not a whole uncompressed BMP"},
        {"object picture huge", [&] { folder_.WriteSparse("Images\\7.bmp", huge.bytes, huge.fileSize); },
         "Images\\7.bmp is refused: 26000 x 26000 pixels, more than the 4096 x 4096 the server reads; to fix: put "
         "the object's picture there as an uncompressed BMP file of at most 4096 x 4096 pixels"},
        {"object picture in a file too long",
         [&] { folder_.WriteSparse("Images\\8.bmp", picture_, (uint64_t{65} << 20) + 1); },
         "Images\\8.bmp is refused: a file of 68157441 bytes, more than the 68157440 (65 MiB) the server reads"},
        {"no Images folder",
         [&] {
             for (int n = 0; n < kCatalogueSize; ++n) {
                 ::DeleteFileA((top + "Images\\" + std::to_string(n) + ".bmp").c_str());
             }
             ::RemoveDirectoryA((top + "Images").c_str());
         },
         "the folder of the object pictures " + top +
             "Images\\ does not exist: no object shows its picture; to fix: install "
             "Care Depot again (Setup.exe), which writes every setting\n1 problem found"},
        {"many object pictures missing",
         [&] {
             // Twenty pictures are missing, 20 to 39. The doctor lists ten, up to 29, and sums up
             // the rest from 30 on in one more finding, which makes 11 problems.
             for (int n = 20; n < 40; ++n) {
                 ::DeleteFileA((top + "Images\\" + std::to_string(n) + ".bmp").c_str());
             }
         },
         "Images\\29.bmp is missing; to fix: put the object's picture there as an uncompressed BMP file of at most "
         "4096 x 4096 pixels, or install again\nmore object pictures up to the catalogue's last object (69) are "
         "missing or refused, from " +
             top +
             "Images\\30.bmp on; the check stopped there; to fix: install Care Depot again "
             "(Setup.exe), which writes every setting\n11 problems found"},
        {"photo missing", [&] { ::DeleteFileA((top + "Photos\\1.bmp").c_str()); }, "Photos\\1.bmp is missing"},
        {"photo beyond MaxPhoto", [this] { folder_.Write("Photos\\3.bmp", picture_); },
         "3.bmp lies beyond MaxPhoto (2)"},
        {"photo huge", [&] { folder_.WriteSparse("Photos\\1.bmp", huge.bytes, huge.fileSize); },
         "photo " + top + "Photos\\1.bmp is refused: 26000 x 26000 pixels, more than the 4096 x 4096 the server reads"},
        {"MaxPhoto read as negative", [this] { SetDword("", "MaxPhoto", 0xFFFFFFFF); },
         "\\MaxPhoto is 4294967295, which the Photo Album reads as -1: its \">>\" button never turns off, and "
         "paging on past the last photo shows empty frames; to fix: set MaxPhoto to the number of the last photo\n1 "
         "problem found",
         "beyond"},
        {"sound missing", [&] { ::DeleteFileA((top + "Sounds\\187.wav").c_str()); }, "the refusal sound"},
        {"score-board folder a file",
         [&] {
             ::MoveFileA(board.c_str(), boardAside.c_str());
             WriteFileBytes(Widen(board), "not a folder");
         },
         "the score-board folder c:\\Cuddlebug\\ScoreBoard is a file, not a folder; to fix: move that file away",
         "does not exist",
         [&] {
             ::DeleteFileA(board.c_str());
             ::MoveFileA(boardAside.c_str(), board.c_str());
         }},
        {"money of 2 bytes",
         [this] {
             // 400 is 0x0190; the bytes 01 02 replace both of its low bytes and give 0x0201, which
             // is 513. In the next case the text "400" is the bytes 34 30 30 00, read as
             // 0x00303034, which is 3158068.
             SetBinary("", "Money", {1, 2});
         },
         "Money) is 2 bytes, not 4: the server reads them over the low bytes of 400 and starts with 513"},
        {"money as a text", [this] { SetText("", "Money", "400"); },
         "Money) is stored as a text, not as a number: the server reads its 4 bytes as 3158068"},
        {"a statistic of 8 bytes",
         [this] {
             // Eight bytes do not fit the 4 the server reads into, so unlike a short value this
             // one changes nothing and the default of 500 stands.
             SetBinary("Stats", kStatValueNames[0], Ints({1, 2}));
         },
         "Health is 8 bytes, not 4: the server does not read it, runs with 500 and leaves the stored value until it "
         "changes"},
        {"a statistic beyond 1000", [this] { SetDword("Stats", kStatValueNames[4], 1500); },
         "Hunger is 1500, outside 0 to 1000: the server starts with it as it is, and its first change brings it "
         "within that range"},
        {"a negative statistic", [this] { SetDword("Stats", kStatValueNames[1], 0xFFFFFFFF); },
         "Happiness is -1, outside 0 to 1000"},
        {"ownedItems beyond 2000 bytes", [this] { SetBinary("", "ownedItems", Ints(std::vector<int32_t>(501))); },
         "2004 bytes, beyond the 2000 the server reads: it takes the counts of its first 500 objects and drops the "
         "rest at its next save"},
        {"negative owned counts",
         [this] {
             std::vector<int32_t> owned(kCatalogueSize, 0);
             owned[3] = -2;
             owned[68] = -1;
             SetBinary("", "ownedItems", Ints(owned));
         },
         "ownedItems holds negative counts for 2 objects (number 3: -2, number 68: -1): Owned Items lists such an "
         "object with its negative count; using it makes the count 0, buying one adds 1 to it"},
        {"owned counts beyond the catalogue",
         [this] {
             // 80 counts are 320 bytes, well within the 2000 the server reads, so the size is no
             // fault. Object 75 lies past the catalogue's last, 69, and is the single finding.
             std::vector<int32_t> owned(80, 0);
             owned[75] = 2;
             SetBinary("", "ownedItems", Ints(owned));
         },
         "with counts for 1 objects the catalogue does not have"},
    };
    for (const Fault& fault : faults) {
        SCOPED_TRACE(fault.name);
        fault.make();
        // Taken after the fault was made, so the comparison below shows whether the doctor itself
        // wrote anything.
        const RegistryDump broken = Dump();
        EXPECT_EQ(Companion(L"doctor", &output), 1u) << output;
        EXPECT_NE(output.find(fault.line), std::string::npos) << output;
        if (fault.absent != nullptr) {
            EXPECT_EQ(output.find(fault.absent), std::string::npos) << output;
        }
        EXPECT_NE(output.find(" found ("), std::string::npos) << output;
        EXPECT_EQ(Dump(), broken) << "the doctor changes nothing";
        // Back to the whole installation for the next fault.
        if (fault.undo) {
            fault.undo();
        }
        // The fixture's own TearDown is passed over, so the score-board folders stay for the next
        // fault. SetUp writes the usual files again but removes none, which is why the extra photo
        // 3 has to be deleted separately.
        Backup::TearDown();
        ::DeleteFileA((top + "Photos\\3.bmp").c_str());
        SetUp();
    }
}

TEST_F(Doctor, SaysWhetherTheServerRunsAndGivesUpWithoutSettings)
{
    ServerProcess server;
    ASSERT_TRUE(server.Start(root_));
    std::string output;
    // A running server is a state and not a fault, so the exit code stays 0.
    EXPECT_EQ(Companion(L"doctor", &output), 0u) << output;
    EXPECT_NE(output.find("server running, answering, a second one blocked"), std::string::npos) << output;
    server.Close();

    // Takes the settings away in the middle of the test. Code 2 means that the doctor could not
    // begin, as distinct from 1 for problems found.
    Backup::TearDown();
    EXPECT_EQ(Companion(L"doctor", &output), 2u) << output;
    EXPECT_NE(output.find("no settings"), std::string::npos) << output;
}

}  // namespace
}  // namespace care::test
