// companion: talks to a running Care Depot server the way its companion
// programs do (one subcommand per request), starts and stops the server, and
// installs or removes an installation.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "base/handles.h"
#include "catalogue/object_database.h"
#include "common/command_line.h"
#include "common/wide_text.h"
#include "companion/backup_list.h"
#include "companion/doctor.h"
#include "companion/installer.h"
#include "companion/open_panel.h"
#include "companion/pet_backup.h"
#include "companion/server_link.h"
#include "companion/start_failure.h"
#include "base/panel_names.h"
#include "transport/request_blocks.h"
#include "transport/request_messages.h"
#include "settings/settings_store.h"
#include "transport/server_mutex.h"

namespace {

using care::Complain;
using care::kExitFailure;
using care::kExitNoAnswer;
using care::kExitNoServer;
using care::kExitOk;
using care::kParamCount;
using care::kStatCount;
using care::RequestId;

constexpr int32_t kDefaultCapacity = 256;
constexpr int32_t kLargestCapacity = 1 << 20;
constexpr int kLargestRepeat = 1000000;
constexpr int kLongestWatchSeconds = 24 * 60 * 60;
constexpr size_t kValueBytes = sizeof(int32_t);  // each value in a request block
constexpr DWORD kStartTimeoutMs = 15000;
constexpr DWORD kQuitTimeoutMs = 10000;
constexpr DWORD kPollMs = 50;
constexpr char kServerProgram[] = "CareDepot.exe";

// PetGetObjectAttr: the server writes the text area (an empty text at least)
// whenever it answers, so this byte still in place means it answered nothing.
constexpr uint8_t kUnansweredMarker = 0xFF;

// What a request subcommand takes on its command line and how it becomes
// the message's argument or request block.
enum class Input {
    kNothing,       // lParam 0
    kObject,        // OBJECT as lParam
    kFlag,          // 0 or 1 as lParam
    kAmount,        // signed AMOUNT as lParam, sent --repeat times
    kWindow,        // a window handle as lParam
    kPanel,         // PANEL picks one of the seven invoke requests
    kStatsObject,   // StatsBlock with OBJECT
    kStatsDeltas,   // StatsBlock with eight deltas
    kStatsOut,      // StatsBlock to be filled
    kTypeQuery,     // ObjectQueryBlock with OBJECT and NAME
    kAttrQuery,     // ObjectQueryBlock with OBJECT and --capacity
    kParamObject,   // ParamBlock with OBJECT
};

// How the answer is printed.
enum class Output { kSent, kStats, kYesNo, kAttributes, kParams, kDays };

struct RequestCommand {
    const char* name;
    RequestId id;  // kPanel: chosen by the panel instead
    const char* help;
    Input input;
    Output output;
};

const RequestCommand kRequestCommands[] = {
    {"stats-obj", care::kPetStatsObj, "Apply an object's effects to the statistics (PetStatsObj)", Input::kStatsObject,
     Output::kSent},
    {"stats-exp", care::kPetStatsExp, "Add eight deltas to the statistics (PetStatsExp)", Input::kStatsDeltas,
     Output::kSent},
    {"stats", care::kPetStatsGet, "Print the eight statistics (PetStatsGet)", Input::kStatsOut, Output::kStats},
    {"object-type", care::kPetGetObjectType, "Print yes or no: is the object of this type? (PetGetObjectType)",
     Input::kTypeQuery, Output::kYesNo},
    {"object-attr", care::kPetGetObjectAttr, "Print an object's attribute string (PetGetObjectAttr)",
     Input::kAttrQuery, Output::kAttributes},
    {"params", care::kPetParamGet, "Print an object's four parameters (PetParamGet)", Input::kParamObject,
     Output::kParams},
    {"invoke", care::kPetInvokeStats, "Open one of the server's panels (PetInvoke...)", Input::kPanel, Output::kSent},
    {"use", care::kPetUseObj, "Use an object (PetUseObj)", Input::kObject, Output::kSent},
    {"visible", care::kPetVisible, "Tell the server whether the pet is visible (PetVisible)", Input::kFlag,
     Output::kSent},
    {"add-money", care::kPetAddMoney, "Add a signed amount to the money (PetAddMoney)", Input::kAmount,
     Output::kSent},
    {"days", care::kPetGetDays, "Print the pet's day count (PetGetDays)", Input::kNothing, Output::kDays},
    {"tidy", care::kPetTidyRegistry, "Ask the server to tidy its settings (PetTidyRegistry)", Input::kNothing,
     Output::kSent},
    {"main-window", care::kPetMainWindow, "Name a window as the pet program's window (PetMainWindow)",
     Input::kWindow, Output::kSent},
};

struct PanelRequest {
    const char* name;
    RequestId id;
    care::PanelId panel;
};

const PanelRequest kPanelRequests[] = {
    {"stats", care::kPetInvokeStats, care::kStatsPanel},
    {"use", care::kPetInvokeUse, care::kOwnedItemsPanel},
    {"shop", care::kPetInvokeShop, care::kShopPanel},
    {"info", care::kPetInvokeInfo, care::kInfoPanel},
    {"photo", care::kPetInvokePhoto, care::kPhotoPanel},
    {"luminary", care::kPetInvokeLuminary, care::kLuminaryPanel},
    {"credits", care::kPetInvokeCredits, care::kCreditsPanel},
};

// Everything any subcommand reads from its command line; only one is parsed.
struct Arguments {
    int32_t object = 0;
    std::vector<int32_t> deltas;
    std::string name;
    int32_t capacity = kDefaultCapacity;
    std::string panel;
    int control = 0;
    int32_t flag = 0;
    int32_t amount = 0;
    int repeat = 1;
    std::string window;
    care::WatchOptions watch;
    std::string exe;
    care::InstallOptions install;
    bool keepSettings = false;
    bool insideOnly = false;
    std::string backupFile;
    bool latest = false;
};

// A request ready to send: its message, its argument and its block (empty
// when the request has none).
struct PreparedRequest {
    RequestId id;
    LPARAM argument;
    std::vector<uint8_t> block;
};

int ParseWindow(const std::string& text, HWND* window)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = text.c_str() + (hex ? 2 : 0);
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(digits, &end, hex ? 16 : 10);
    if (*digits == '\0' || *digits == '-' || *digits == '+' || *end != '\0' || errno == ERANGE ||
        value > UINTPTR_MAX) {
        return Complain(kExitFailure, "\"" + text + "\" is not a window handle (decimal or 0x hex)");
    }
    *window = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
    return kExitOk;
}

// CLI11 admits only the names of kPanelRequests.
const PanelRequest& FindPanelRequest(const std::string& panel)
{
    for (const PanelRequest& request : kPanelRequests) {
        if (panel == request.name) {
            return request;
        }
    }
    return kPanelRequests[0];
}

RequestId PanelRequestId(const std::string& panel) { return FindPanelRequest(panel).id; }

std::vector<std::string> PanelNames()
{
    std::vector<std::string> names;
    for (const PanelRequest& request : kPanelRequests) {
        names.push_back(request.name);
    }
    return names;
}

std::vector<uint8_t> QueryBlock(int32_t object, int32_t result, size_t textSize)
{
    std::vector<uint8_t> block(std::max(care::kQueryBlockText + textSize, care::kQueryBlockMinSize), 0);
    care::PutBlockValue(block, care::kQueryBlockObject, object);
    care::PutBlockValue(block, care::kQueryBlockResult, result);
    return block;
}

int PrepareRequest(const RequestCommand& command, const Arguments& args, PreparedRequest& request)
{
    request = {command.id, 0, {}};
    switch (command.input) {
    case Input::kNothing:
        break;
    case Input::kObject:
        request.argument = static_cast<LPARAM>(args.object);
        break;
    case Input::kFlag:
        request.argument = static_cast<LPARAM>(args.flag);
        break;
    case Input::kAmount:
        request.argument = static_cast<LPARAM>(args.amount);
        break;
    case Input::kWindow: {
        HWND window = nullptr;
        if (const int parsed = ParseWindow(args.window, &window); parsed != kExitOk) {
            return parsed;
        }
        request.argument = reinterpret_cast<LPARAM>(window);
        break;
    }
    case Input::kPanel:
        request.id = PanelRequestId(args.panel);
        break;
    case Input::kStatsObject:
        request.block.assign(care::kStatsBlockSize, 0);
        care::PutBlockValue(request.block, care::kStatsBlockObject, args.object);
        break;
    case Input::kStatsDeltas:
        request.block.assign(care::kStatsBlockSize, 0);
        for (size_t n = 0; n < args.deltas.size(); ++n) {
            care::PutBlockValue(request.block, care::kStatsBlockValues + kValueBytes * n, args.deltas[n]);
        }
        break;
    case Input::kStatsOut:
        request.block.assign(care::kStatsBlockSize, 0);
        break;
    case Input::kTypeQuery:
        request.block = QueryBlock(args.object, 0, args.name.size() + 1);
        std::copy(args.name.begin(), args.name.end(), request.block.begin() + care::kQueryBlockText);
        break;
    case Input::kAttrQuery:
        request.block = QueryBlock(args.object, args.capacity, static_cast<size_t>(args.capacity));
        request.block[care::kQueryBlockText] = kUnansweredMarker;
        break;
    case Input::kParamObject:
        request.block.assign(care::kParamBlockSize, 0);
        care::PutBlockValue(request.block, care::kParamBlockObject, args.object);
        break;
    }
    return kExitOk;
}

void PrintAttributes(const std::vector<uint8_t>& block, int32_t capacity)
{
    const int32_t length = care::BlockValue(block, care::kQueryBlockResult);
    if (block[care::kQueryBlockText] == kUnansweredMarker && length == capacity) {
        std::cout << "attributes: (no answer; length " << length << ")\n";
    } else if (length >= 0 && length < capacity) {
        // Up to the terminator, which need not lie inside the block.
        const auto text = block.begin() + care::kQueryBlockText;
        std::cout << "attributes: \"" << std::string(text, std::find(text, block.end(), 0)) << "\" (length " << length
                  << ")\n";
    } else {
        std::cout << "attributes: (did not fit; length " << length << ")\n";
    }
}

void PrintAnswer(const RequestCommand& command, const Arguments& args, const PreparedRequest& request,
                 LRESULT answer)
{
    switch (command.output) {
    case Output::kSent:
        std::cout << "sent " << care::kRequestNames[request.id];
        if (args.repeat > 1) {
            std::cout << " " << args.repeat << " times";
        }
        std::cout << "\n";
        break;
    case Output::kStats:
        for (int n = 0; n < kStatCount; ++n) {
            std::cout << care::kStatValueNames[n] << ": "
                      << care::BlockValue(request.block, care::kStatsBlockValues + kValueBytes * n) << "\n";
        }
        break;
    case Output::kYesNo:
        std::cout << (care::BlockValue(request.block, care::kQueryBlockResult) != 0 ? "yes" : "no") << "\n";
        break;
    case Output::kAttributes:
        PrintAttributes(request.block, args.capacity);
        break;
    case Output::kParams:
        std::cout << "params:";
        for (int n = 0; n < kParamCount; ++n) {
            std::cout << " " << care::BlockValue(request.block, care::kParamBlockValues + kValueBytes * n);
        }
        std::cout << "\n";
        break;
    case Output::kDays:
        std::cout << "days: " << static_cast<int32_t>(answer) << "\n";
        break;
    }
}

int RunRequest(const RequestCommand& command, const Arguments& args)
{
    PreparedRequest request;
    if (const int prepared = PrepareRequest(command, args, request); prepared != kExitOk) {
        return prepared;
    }
    HWND server = nullptr;
    if (const int found = care::FindServer(&server); found != kExitOk) {
        return found;
    }
    LRESULT answer = 0;
    const std::vector<uint8_t> prepared = request.block;
    for (int n = 0; n < args.repeat; ++n) {
        request.block = prepared;  // each send asks the same question afresh
        const int sent = request.block.empty() ? care::SendRequest(server, request.id, request.argument, &answer)
                                               : care::WithBlock(server, request.id, request.block, request.argument,
                                                                 &answer);
        if (sent != kExitOk) {
            if (n > 0) {
                Complain(sent, "stopped after " + std::to_string(n) + " of " + std::to_string(args.repeat));
            }
            return sent;
        }
    }
    PrintAnswer(command, args, request, answer);
    return kExitOk;
}

void DefineRequest(CLI::App& sub, const RequestCommand& command, Arguments& args)
{
    if (command.input == Input::kAmount || command.input == Input::kAttrQuery || command.input == Input::kTypeQuery) {
        sub.add_option("--repeat", args.repeat, "send the request this many times (the last answer is printed)")
            ->capture_default_str()
            ->check(CLI::Range(1, kLargestRepeat));
    }
    switch (command.input) {
    case Input::kObject:
    case Input::kStatsObject:
    case Input::kParamObject:
    case Input::kTypeQuery:
    case Input::kAttrQuery:
        sub.add_option("OBJECT", args.object, "object number (catalogue record)")->required();
        break;
    default:
        break;
    }
    switch (command.input) {
    case Input::kFlag:
        sub.add_option("VISIBLE", args.flag, "1: visible, 0: hidden")->required()->check(CLI::Range(0, 1));
        break;
    case Input::kAmount:
        sub.add_option("AMOUNT", args.amount, "signed amount")->required();
        break;
    case Input::kWindow:
        sub.add_option("HWND", args.window, "window handle, decimal or 0x hex")->required();
        break;
    case Input::kPanel:
        sub.add_option("PANEL", args.panel, "panel to open")->required()->check(CLI::IsMember(PanelNames()));
        break;
    case Input::kStatsDeltas:
        sub.add_option("DELTAS", args.deltas, "eight signed deltas, Health first")->required()->expected(kStatCount);
        break;
    case Input::kTypeQuery:
        sub.add_option("NAME", args.name, "type name to compare with")->required();
        break;
    case Input::kAttrQuery:
        sub.add_option("--capacity", args.capacity, "room for the text, terminator included")
            ->capture_default_str()
            ->check(CLI::Range(0, kLargestCapacity));
        break;
    default:
        break;
    }
}

std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof(path));
    const std::string program(path, length < sizeof(path) ? length : 0);
    const size_t end = program.find_last_of("\\/");
    return end == std::string::npos ? std::string() : program.substr(0, end + 1);
}

std::string DescribeExitCode(DWORD code)
{
    char text[48];
    std::snprintf(text, sizeof(text), "%lu (0x%lx)", static_cast<unsigned long>(code),
                  static_cast<unsigned long>(code));
    return text;
}

DWORD WindowProcess(HWND window)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(window, &process);
    return process;
}

int WatchServer(const Arguments& args)
{
    HWND server = nullptr;
    if (const int found = care::FindServer(&server); found != kExitOk) {
        return found;
    }
    return care::WatchUpdates(server, args.watch);
}

int ReportStatus(const Arguments&)
{
    const HWND server = care::LocateServer();
    if (server == nullptr) {
        std::cout << "server: not running\n";
        return kExitNoServer;
    }
    std::cout << "server: running\n"
              << "window: " << care::FormatWindow(server) << "\n"
              << "process: " << WindowProcess(server) << "\n";
    LRESULT days = 0;
    if (const int sent = care::SendRequest(server, care::kPetGetDays, 0, &days); sent != kExitOk) {
        return sent;
    }
    std::cout << "days: " << static_cast<int32_t>(days) << "\n";
    return kExitOk;
}

int QuitServer(const Arguments&)
{
    HWND server = nullptr;
    if (const int found = care::FindServer(&server); found != kExitOk) {
        return found;
    }
    // Held before the close, so the process cannot end and its id be reused
    // before we wait on it.
    care::KernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, WindowProcess(server)));
    DWORD_PTR ignored = 0;
    if (::SendMessageTimeoutA(server, WM_CLOSE, 0, 0, SMTO_ABORTIFHUNG, care::kRequestTimeoutMs, &ignored) == 0 &&
        ::IsWindow(server)) {
        return Complain(kExitNoAnswer, "the server did not answer WM_CLOSE: " + care::DescribeError(::GetLastError()));
    }
    if (process) {
        if (::WaitForSingleObject(process.Get(), kQuitTimeoutMs) != WAIT_OBJECT_0) {
            return Complain(kExitNoAnswer, "the server's process did not end within 10 s");
        }
    } else {
        const ULONGLONG deadline = ::GetTickCount64() + kQuitTimeoutMs;
        while (::IsWindow(server)) {
            if (::GetTickCount64() >= deadline) {
                return Complain(kExitNoAnswer, "the server's window did not go away within 10 s");
            }
            ::Sleep(kPollMs);
        }
    }
    std::cout << "server closed\n";
    return kExitOk;
}

int StartServer(const Arguments& args)
{
    if (const HWND running = care::LocateServer(); running != nullptr) {
        return Complain(kExitFailure, "a Care Depot server is already running (window " +
                                          care::FormatWindow(running) + ", process " +
                                          std::to_string(WindowProcess(running)) + ")");
    }
    // Held with no server window: an import is writing the pet, or a server
    // is starting; a server started now would only exit with code 8.
    if (care::ServerMutexHeld(care::SettingsRootPath())) {
        return Complain(kExitFailure, "cannot start the server: an import is running (or another server is "
                                      "starting) and holds its lock; try again when it has finished");
    }
    const std::string program = args.exe.empty() ? ProgramFolder() + kServerProgram : args.exe;
    std::string commandLine = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                          &started)) {
        return Complain(kExitNoServer, "cannot start " + program + ": " + care::DescribeError(::GetLastError()));
    }
    care::KernelHandle process(started.hProcess);
    care::KernelHandle thread(started.hThread);
    const ULONGLONG deadline = ::GetTickCount64() + kStartTimeoutMs;
    for (;;) {
        const HWND window = care::LocateServer();
        // The window can be seen while the server is still creating it (and
        // may yet refuse): it is there once it answers a message.
        DWORD_PTR ignored = 0;
        if (window != nullptr && WindowProcess(window) == started.dwProcessId &&
            ::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kStartTimeoutMs, &ignored) != 0 &&
            ::IsWindow(window)) {
            std::cout << "server started: process " << started.dwProcessId << ", window "
                      << care::FormatWindow(window) << "\n";
            return kExitOk;
        }
        if (::WaitForSingleObject(process.Get(), kPollMs) == WAIT_OBJECT_0) {
            DWORD code = 0;
            ::GetExitCodeProcess(process.Get(), &code);
            return Complain(kExitNoServer, "the server did not start: " + care::DescribeStartFailure(code) +
                                               " (exit code " + DescribeExitCode(code) + ")");
        }
        if (::GetTickCount64() >= deadline) {
            return Complain(kExitNoServer, "the server's window did not appear within 15 s (process " +
                                               std::to_string(started.dwProcessId) + " left running)");
        }
    }
}

// A panel of the server: a window that the server's window owns, with the
// panel's caption.
struct PanelSearch {
    HWND server;
    const char* caption;
    HWND found;
};

BOOL CALLBACK MatchPanel(HWND window, LPARAM data)
{
    auto* search = reinterpret_cast<PanelSearch*>(data);
    char caption[64] = {};
    ::GetWindowTextA(window, caption, sizeof(caption));
    if (::GetWindow(window, GW_OWNER) == search->server && std::string(caption) == search->caption) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

int PressButton(const Arguments& args)
{
    HWND server = nullptr;
    if (const int found = care::FindServer(&server); found != kExitOk) {
        return found;
    }
    PanelSearch search{server, care::kPanelCaptions[FindPanelRequest(args.panel).panel], nullptr};
    ::EnumWindows(MatchPanel, reinterpret_cast<LPARAM>(&search));
    if (search.found == nullptr) {
        return Complain(kExitFailure, std::string("the ") + search.caption + " panel is not open");
    }
    const HWND button = ::GetDlgItem(search.found, args.control);
    if (button == nullptr) {
        return Complain(kExitFailure, std::string("the ") + search.caption + " panel has no control " +
                                          std::to_string(args.control));
    }
    // Posted: the button clicks itself on the server's thread, as under the mouse.
    ::PostMessageA(button, BM_CLICK, 0, 0);
    std::cout << "pressed " << args.control << " on the " << search.caption << " panel\n";
    return kExitOk;
}

int Install(const Arguments& args) { return care::InstallPet(args.install); }

int Uninstall(const Arguments& args)
{
    return care::UninstallPet({args.install.directory, args.install.key, args.keepSettings, args.insideOnly});
}

int Open(const Arguments& args) { return care::OpenPanel(PanelRequestId(args.panel)); }

// The file by its wide name: a folder outside the ANSI code page works too.
int Export(const Arguments& args) { return care::ExportPet(care::WideArgument(args.backupFile)); }

int Import(const Arguments& args)
{
    return args.latest ? care::ImportLatestBackup() : care::ImportPet(care::WideArgument(args.backupFile));
}

void DefineImport(CLI::App& sub, Arguments& args)
{
    CLI::Option* file = sub.add_option("FILE", args.backupFile, "the pet's backup, a JSON file");
    sub.add_flag("--latest", args.latest, "the newest of the server's daily backups")->excludes(file);
    sub.callback([&sub, file] {
        if (file->count() == 0 && sub.get_option("--latest")->count() == 0) {
            throw CLI::RequiredError("FILE or --latest");
        }
    });
}

int Backups(const Arguments&) { return care::ListDailyBackupFiles(); }

int Doctor(const Arguments&) { return care::RunDoctor(); }

void DefineBackupFile(CLI::App& sub, Arguments& args)
{
    sub.add_option("FILE", args.backupFile, "the pet's backup, a JSON file")->required();
}

void DefineWatch(CLI::App& sub, Arguments& args)
{
    sub.add_option("--count", args.watch.count, "exit after this many updates")->check(CLI::Range(1, INT_MAX));
    sub.add_option_function<int32_t>(
        "--reply-use",
        [&args](const int32_t& object) {
            args.watch.replyUse = true;
            args.watch.replyObject = object;
        },
        "answer each update by sending PetUseObj(OBJECT) before returning");
    sub.add_option("--timeout", args.watch.timeoutSeconds, "give up after this many seconds (exit 4)")
        ->check(CLI::Range(1, kLongestWatchSeconds));
}

void DefineStart(CLI::App& sub, Arguments& args)
{
    sub.add_option("--exe", args.exe, std::string("server program; default: ") + kServerProgram +
                                          " next to companion.exe");
}

void DefineInstallPlace(CLI::App& sub, Arguments& args)
{
    sub.add_option("DIR", args.install.directory, "installation folder")->required();
    sub.add_option("--key", args.install.key,
                   std::string("settings key below HKEY_CURRENT_USER; default: ") + care::kProductRootPath);
}

void DefineInstall(CLI::App& sub, Arguments& args)
{
    DefineInstallPlace(sub, args);
    sub.add_option("--catalogue", args.install.catalogue, "binary catalogue to install")->required();
    sub.add_option("--media", args.install.media, "folder holding Images\\*.bmp, Photos\\*.bmp, Sounds\\*.wav");
    sub.add_option("--name", args.install.name, "owner's name (default: the stored one, else Demo Owner)");
    sub.add_option("--city", args.install.city, "owner's city (default: the stored one, else Cardiff)");
    sub.add_option("--country", args.install.country, "owner's country (default: the stored one, else Wales)");
    sub.add_option("--placed", args.install.placed, "a file that Setup places in DIR: listed as the installation's");
    sub.add_flag("--check", args.install.checkOnly, "only say whether DIR can take the installation; write nothing");
}

void DefineUninstall(CLI::App& sub, Arguments& args)
{
    DefineInstallPlace(sub, args);
    sub.add_flag("--keep-settings", args.keepSettings, "leave the settings key, and with it the pet");
    sub.add_flag("--inside-only", args.insideOnly, "leave what the installation made outside DIR");
}

void DefineOpen(CLI::App& sub, Arguments& args)
{
    sub.add_option("PANEL", args.panel, "panel to open")->required()->check(CLI::IsMember(PanelNames()));
}

void DefinePress(CLI::App& sub, Arguments& args)
{
    sub.add_option("PANEL", args.panel, "an open panel")->required()->check(CLI::IsMember(PanelNames()));
    sub.add_option("CONTROL", args.control, "the button's control id")->required();
}

void DefineNothing(CLI::App&, Arguments&) {}

struct ToolCommand {
    const char* name;
    const char* help;
    void (*define)(CLI::App& sub, Arguments& args);
    int (*run)(const Arguments& args);
};

const ToolCommand kToolCommands[] = {
    {"watch", "Act as the pet program's window and print each PetUpdateShare", DefineWatch, WatchServer},
    {"status", "Say whether a server runs, with its window, process and day count", DefineNothing, ReportStatus},
    {"quit", "Close the server and wait for its process to end", DefineNothing, QuitServer},
    {"start", "Start the server hidden and wait for its window", DefineStart, StartServer},
    {"press", "Press a button of an open panel, as a click would", DefinePress, PressButton},
    {"install", "Lay out an installation folder and write its settings", DefineInstall, Install},
    {"uninstall", "Remove an installation's settings and the files and folders it made", DefineUninstall, Uninstall},
    {"open", "Open a panel, starting the server first when none runs", DefineOpen, Open},
    {"export", "Back up the pet's lasting state to a JSON file", DefineBackupFile, Export},
    {"import", "Restore the pet from a backup (the server must not be running)", DefineImport, Import},
    {"backups", "List the server's daily backups of the pet, newest first", DefineNothing, Backups},
    {"doctor", "Check the installation without the server and say what to do (exit 2: no settings)", DefineNothing,
     Doctor},
};

const char kFooter[] =
    "Exit codes: 0 done; 1 bad input or a file or registry failure; 2 no server\n"
    "running (or it could not be started); 3 the server did not answer in 10 s or\n"
    "went away; 4 watch --timeout ran out.";

#ifdef CARE_COMPANION_UNDER_TEST
// The tests' build reads and writes the registry root that
// CARE_DEPOT_TEST_ROOT names, as the server's test build does, so that no
// test touches a real pet. The shipped program has no such switch.
bool RedirectForTests()
{
    char root[260];
    const DWORD length = ::GetEnvironmentVariableA("CARE_DEPOT_TEST_ROOT", root, sizeof(root));
    if (length == 0 || length >= sizeof(root)) {
        return false;
    }
    care::RedirectSettingsRootForTests(root);
    return true;
}
#endif

int RunCompanion(int argc, char** argv)
{
#ifdef CARE_COMPANION_UNDER_TEST
    if (!RedirectForTests()) {
        return Complain(kExitFailure, "CARE_DEPOT_TEST_ROOT is not set");
    }
#endif
    CLI::App app{"Drives a running Care Depot server, and installs or removes an installation."};
    care::SetUpCommandLine(app, "companion", kFooter);
    Arguments args;
    std::vector<CLI::App*> requestSubcommands;
    for (const RequestCommand& command : kRequestCommands) {
        CLI::App* sub = app.add_subcommand(command.name, command.help);
        DefineRequest(*sub, command, args);
        requestSubcommands.push_back(sub);
    }
    std::vector<CLI::App*> toolSubcommands;
    for (const ToolCommand& command : kToolCommands) {
        CLI::App* sub = app.add_subcommand(command.name, command.help);
        command.define(*sub, args);
        toolSubcommands.push_back(sub);
    }
    if (int refused = kExitOk; !care::ParseCommandLine(app, argc, argv, refused)) {
        return refused;
    }
    care::RegisterRequestMessages();
    for (size_t n = 0; n < requestSubcommands.size(); ++n) {
        if (requestSubcommands[n]->parsed()) {
            return RunRequest(kRequestCommands[n], args);
        }
    }
    for (size_t n = 0; n < toolSubcommands.size(); ++n) {
        if (toolSubcommands[n]->parsed()) {
            return kToolCommands[n].run(args);
        }
    }
    return kExitFailure;  // require_subcommand keeps this from happening
}

}  // namespace

int main(int argc, char** argv) { return care::RunTool("companion", argc, argv, RunCompanion); }
