/*
 * Reports on, closes and starts the server process, giving back the exit code for the companion to
 * end with. The server is found by its window, and its process id is derived from that window.
 * Starting first rules out a running server and a held mutex, then lengthens the client library's
 * timeout for the launch alone; quitting waits for the process itself where it can be opened, and
 * otherwise for the window to vanish.
 */
#include "companion/server_control.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <iostream>

#include "base/handles.h"
#include "companion/server_link.h"
#include "companion/start_failure.h"
#include "settings/settings_store.h"
#include "transport/server_mutex.h"

namespace care {

namespace {

// The failure messages below spell out 15 s and 10 s, so they have to change together with these
// constants.
constexpr uint32_t kStartTimeoutMs = 15000;
constexpr DWORD kQuitTimeoutMs = 10000;
constexpr DWORD kPollMs = 50;

std::string ProgramFolder()
{
    char path[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, path, sizeof(path));
    // A path that does not fit makes GetModuleFileNameA return the full buffer size, so that
    // length counts as failure, like 0, and yields an empty folder.
    const std::string program(path, length < sizeof(path) ? length : 0);
    const size_t end = program.find_last_of("\\/");
    // The separator is kept, so a file name can be appended directly: "C:\Care\companion.exe"
    // gives "C:\Care\".
    return end == std::string::npos ? std::string() : program.substr(0, end + 1);
}

std::string DescribeExitCode(DWORD code)
{
    // Hex is shown as well because crash codes are known in that form: 3221225477 is 0xc0000005,
    // an access violation.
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

}  // namespace

int ReportServerStatus()
{
    const HWND server = LocateServer();
    if (server == nullptr) {
        std::cout << "server: not running\n";
        // The absence of a server is an answer here, so it goes to stdout, yet scripts can still
        // tell it by the exit code.
        return kExitNoServer;
    }
    std::cout << "server: running\n"
              << "window: " << FormatWindow(server) << "\n"
              << "process: " << WindowProcess(server) << "\n";
    int32_t days = 0;
    // A hung server still has a window, so the lines above may be printed before this request
    // fails.
    if (const int sent = CheckRequest(cd_get_days(&days), "PetGetDays"); sent != kExitOk) {
        return sent;
    }
    std::cout << "days: " << days << "\n";
    return kExitOk;
}

int QuitServer()
{
    HWND server = nullptr;
    if (const int found = FindServer(&server); found != kExitOk) {
        return found;
    }
    // Held before the close, so the process cannot end and its id be reused
    // before we wait on it.
    KernelHandle process(::OpenProcess(SYNCHRONIZE, FALSE, WindowProcess(server)));
    if (cd_close_server() != CD_OK) {
        return ReportError(kExitNoAnswer, "the server did not close within " + std::to_string(cd_timeout() / 1000) +
                                              " s (WM_CLOSE unanswered, or its window stayed)");
    }
    // Opening the process can fail, for example when access is denied. The other branch then polls
    // the window, which shows that the window is gone but not that the process has ended.
    if (process) {
        if (::WaitForSingleObject(process.Get(), kQuitTimeoutMs) != WAIT_OBJECT_0) {
            return ReportError(kExitNoAnswer, "the server's process did not end within 10 s");
        }
    } else {
        const ULONGLONG deadline = ::GetTickCount64() + kQuitTimeoutMs;
        while (::IsWindow(server)) {
            if (::GetTickCount64() >= deadline) {
                return ReportError(kExitNoAnswer, "the server's window did not go away within 10 s");
            }
            ::Sleep(kPollMs);
        }
    }
    std::cout << "server closed\n";
    return kExitOk;
}

int StartServer(const std::string& exe)
{
    if (const HWND running = LocateServer(); running != nullptr) {
        return ReportError(kExitFailure, "a Care Depot server is already running (window " + FormatWindow(running) +
                                             ", process " + std::to_string(WindowProcess(running)) + ")");
    }
    // Held with no server window: an import is writing the pet, or a server
    // is starting; a server started now would only exit with code 8.
    if (ServerMutexHeld(SettingsRootPath())) {
        return ReportError(kExitFailure,
                           "cannot start the server: an import is running (or another server is "
                           "starting) and holds its lock; try again when it has finished");
    }
    const std::string program = exe.empty() ? ProgramFolder() + kServerProgram : exe;
    // The timeout belongs to the client library and applies to later requests too, so it is saved
    // here and put back before the result is examined, whatever that result is.
    const uint32_t requestTimeout = cd_timeout();
    cd_set_timeout(kStartTimeoutMs);
    // Its meaning depends on the result: a Windows error code for CD_NO_PROGRAM, the server's exit
    // code for CD_START_FAILED.
    uint32_t detail = 0;
    const cd_result started = cd_start_server(program.c_str(), &detail);
    cd_set_timeout(requestTimeout);
    switch (started) {
    case CD_OK:
        break;
    case CD_NO_PROGRAM:
        return ReportError(kExitNoServer, "cannot start " + program + ": " + DescribeError(detail));
    case CD_START_FAILED:
        return ReportError(kExitNoServer, "the server did not start: " + DescribeStartFailure(detail) + " (exit code " +
                                              DescribeExitCode(detail) + ")");
    default:
        return ReportError(kExitNoServer, "the server did not answer within 15 s (its process is left running)");
    }
    const HWND window = LocateServer();
    std::cout << "server started: process " << WindowProcess(window) << ", window " << FormatWindow(window) << "\n";
    return kExitOk;
}

}  // namespace care
