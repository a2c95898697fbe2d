/*
 * Sends one panel's invoke request to the server. When LocateServer finds no server, the program
 * first runs itself as a child with `start` and waits for it; the request goes out only if that
 * child exits with kExitOk.
 */
#include "companion/open_panel.h"

#include <windows.h>

#include <iostream>
#include <string>

#include "base/handles.h"
#include "companion/server_link.h"

namespace care {

namespace {

// Runs this program again with one subcommand, sharing its output, and
// returns that run's exit code.
int RunOwnSubcommand(const char* subcommand)
{
    char program[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameA(nullptr, program, sizeof(program));
    // A path too long for the buffer is cut and reported with the buffer's size, 260, so that
    // length is a failure just as 0 is.
    if (length == 0 || length >= sizeof(program)) {
        return ReportError(kExitFailure, "cannot name this program: " + DescribeError(::GetLastError()));
    }
    // The quotes keep a program path with spaces in one piece, so that the child still finds the
    // subcommand as its first argument.
    std::string commandLine = std::string("\"") + program + "\" " + subcommand;
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    const DWORD kinds[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    HANDLE* slots[] = {&startup.hStdInput, &startup.hStdOutput, &startup.hStdError};
    // The child can use these three handles only if each is marked inheritable and CreateProcessA
    // is called with TRUE for inheritance.
    for (size_t n = 0; n < 3; ++n) {
        *slots[n] = ::GetStdHandle(kinds[n]);
        ::SetHandleInformation(*slots[n], HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    }
    // Text still buffered here would otherwise appear after the child's output.
    std::cout.flush();
    PROCESS_INFORMATION started{};
    if (!::CreateProcessA(program, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                          &started)) {
        return ReportError(kExitFailure, "cannot run " + commandLine + ": " + DescribeError(::GetLastError()));
    }
    KernelHandle process(started.hProcess);
    KernelHandle thread(started.hThread);
    ::WaitForSingleObject(process.Get(), INFINITE);
    // Stays a failure if the exit code cannot be read.
    DWORD code = kExitFailure;
    ::GetExitCodeProcess(process.Get(), &code);
    return static_cast<int>(code);
}

}  // namespace

int AskServerForPanel(const PanelRequest& panel)
{
    const char* request = kRequestNames[panel.id];
    if (LocateServer() == nullptr) {
        // The start and its words for a failure are those of `companion start`.
        if (const int started = RunOwnSubcommand("start"); started != kExitOk) {
            return ReportError(started, std::string("cannot open the panel: ") + request + " needs a running server");
        }
    }
    if (const int sent = CheckRequest(SendPanelRequest(panel), request); sent != kExitOk) {
        return sent;
    }
    std::cout << "sent " << request << "\n";
    return kExitOk;
}

}  // namespace care
