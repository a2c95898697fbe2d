#include "server_process.h"

#include <vector>

#include <gtest/gtest.h>

namespace care::test {

namespace {

struct WindowSearch {
    DWORD processId;
    const char* className;
    const char* caption;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM context)
{
    auto* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    ::GetWindowThreadProcessId(window, &owner);
    char className[64] = {};
    ::GetClassNameA(window, className, sizeof(className));
    char caption[64] = {};
    ::GetWindowTextA(window, caption, sizeof(caption));
    if (owner == search->processId &&
        (search->className == nullptr || std::strcmp(className, search->className) == 0) &&
        (search->caption == nullptr || std::strcmp(caption, search->caption) == 0)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

bool CreateHiddenProcess(const std::string& commandLine, DWORD flags, PROCESS_INFORMATION* info)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    // CreateProcess takes the command line as a writable buffer, so the const string is copied and
    // terminated by hand.
    std::vector<char> line(commandLine.begin(), commandLine.end());
    line.push_back('\0');
    return ::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, flags, nullptr, nullptr, &startup, info) !=
           FALSE;
}

}  // namespace

HWND FindProcessWindow(DWORD processId, const char* className, const char* caption)
{
    WindowSearch search{processId, className, caption, nullptr};
    ::EnumWindows(MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string ExecutableFolder()
{
    char path[MAX_PATH];
    const DWORD length = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, length);
    // For "C:\out\tests.exe" the last separator is at index 6, so the first 7 characters are kept.
    // Without a separator, npos + 1 wraps to 0 and the folder is empty.
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

DWORD RunTestProgram(const std::string& program, const std::string& arguments, std::string* output)
{
    output->clear();
    // A file rather than a pipe: nothing can block on a full buffer.
    char folder[MAX_PATH];
    char path[MAX_PATH];
    if (::GetTempPathA(sizeof(folder), folder) == 0 || ::GetTempFileNameA(folder, "cdt", 0, path) == 0) {
        return static_cast<DWORD>(-1);
    }
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    KernelHandle file(::CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, &inherit, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    std::string commandLine(1, '"');
    commandLine.append(ExecutableFolder()).append(program).append("\" ").append(arguments);
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = file.Get();
    startup.hStdError = file.Get();
    PROCESS_INFORMATION info{};
    if (!file ||
        !::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        return static_cast<DWORD>(-1);
    }
    ::CloseHandle(info.hThread);
    const KernelHandle process(info.hProcess);
    ::WaitForSingleObject(process.Get(), 60000);
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process.Get(), &code);
    const KernelHandle reader(::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, 0, nullptr));
    char chunk[4096];
    DWORD read = 0;
    while (reader && ::ReadFile(reader.Get(), chunk, sizeof(chunk), &read, nullptr) && read > 0) {
        output->append(chunk, read);
    }
    return code;
}

ServerProcess::~ServerProcess()
{
    // A zero wait just asks whether the process still runs. Ending it comes before the join,
    // because the debug loop waits without limit for the exit event.
    if (process_ && ::WaitForSingleObject(process_.Get(), 0) == WAIT_TIMEOUT) {
        ::TerminateProcess(process_.Get(), 99);
        ::WaitForSingleObject(process_.Get(), 5000);
    }
    if (debugger_.joinable()) {
        debugger_.join();
    }
}

bool ServerProcess::Launch(const std::string& registryRoot, bool debugged, const char* program)
{
    ::SetEnvironmentVariableA("CARE_DEPOT_TEST_ROOT", registryRoot.c_str());
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on a + chain.
    std::string commandLine(1, '"');
    commandLine.append(ExecutableFolder()).append(program).push_back('"');
    if (debugged) {
        // The thread that creates a debugged process must be the one that
        // waits for its debug events.
        debugger_ = std::thread(&ServerProcess::DebugLoop, this, commandLine);
        // DebugLoop stores the process handle and id before it sets launched_, so both can be read
        // here once the flag is seen.
        while (!launched_ && !launchFailed_) {
            ::Sleep(5);
        }
        return !launchFailed_;
    }
    PROCESS_INFORMATION info{};
    if (!CreateHiddenProcess(commandLine, 0, &info)) {
        return false;
    }
    ::CloseHandle(info.hThread);
    process_.Reset(info.hProcess);
    processId_ = info.dwProcessId;
    return true;
}

void ServerProcess::DebugLoop(std::string commandLine)
{
    PROCESS_INFORMATION info{};
    if (!CreateHiddenProcess(commandLine, DEBUG_ONLY_THIS_PROCESS, &info)) {
        launchFailed_ = true;
        return;
    }
    ::CloseHandle(info.hThread);
    HANDLE duplicate = nullptr;
    ::DuplicateHandle(::GetCurrentProcess(), info.hProcess, ::GetCurrentProcess(), &duplicate, 0, FALSE,
                      DUPLICATE_SAME_ACCESS);
    ::CloseHandle(info.hProcess);
    process_.Reset(duplicate);
    processId_ = info.dwProcessId;
    launched_ = true;

    for (;;) {
        DEBUG_EVENT event{};
        if (!::WaitForDebugEvent(&event, INFINITE)) {
            return;
        }
        DWORD status = DBG_CONTINUE;
        switch (event.dwDebugEventCode) {
        case CREATE_PROCESS_DEBUG_EVENT:
            // The debugger has to close the file handle that comes with this event and with a DLL
            // load; otherwise they pile up in the test process.
            if (event.u.CreateProcessInfo.hFile != nullptr) {
                ::CloseHandle(event.u.CreateProcessInfo.hFile);
            }
            break;
        case LOAD_DLL_DEBUG_EVENT:
            if (event.u.LoadDll.hFile != nullptr) {
                ::CloseHandle(event.u.LoadDll.hFile);
            }
            break;
        case EXCEPTION_DEBUG_EVENT: {
            const DWORD code = event.u.Exception.ExceptionRecord.ExceptionCode;
            // This counts events, not distinct faults: a violation that nothing in the process
            // handles is reported a second time and counts twice.
            if (code == EXCEPTION_ACCESS_VIOLATION) {
                ++accessViolations_;
            }
            // Breakpoints, such as the one raised while a debugged process starts, are swallowed.
            // Other exceptions go back as unhandled, so the server's own handlers still run.
            if (code != EXCEPTION_BREAKPOINT) {
                status = DBG_EXCEPTION_NOT_HANDLED;
            }
            break;
        }
        default:
            break;
        }
        ::ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
        if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) {
            return;
        }
    }
}

bool ServerProcess::Start(const std::string& registryRoot, bool debugged, const char* program)
{
    if (!Launch(registryRoot, debugged, program)) {
        return false;
    }
    // Its first wait for input comes once the window exists and the loop
    // runs, so this returns then, not at the next step of a polling clock
    // (which would add up to a step to every start-up a benchmark times).
    ::WaitForInputIdle(process_.Get(), 20000);
    // At most 10000 rounds of a nominal 2 ms. The time spent waiting for a message to be answered
    // is not counted, so the total can exceed 20 seconds.
    for (int waited = 0; waited < 20000; waited += 2) {
        const HWND found = FindProcessWindow(processId_, kServerClassName, nullptr);
        // A window can be seen while its creation is still running (and may
        // yet be refused); it is the server's once it answers a message.
        DWORD_PTR ignored = 0;
        if (found != nullptr && ::SendMessageTimeoutA(found, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &ignored) != 0 &&
            ::IsWindow(found)) {
            window_ = found;
            return true;
        }
        // The pause is a wait on the process itself, so a server that gives up during start-up
        // ends the search at once.
        if (::WaitForSingleObject(process_.Get(), 2) == WAIT_OBJECT_0) {
            return false;
        }
    }
    return false;
}

// 0 means that the server started, or that it ended with code 0. A process that could not be
// created gives STILL_ACTIVE.
DWORD ServerProcess::StartExpectingFailure(const std::string& registryRoot)
{
    if (Start(registryRoot)) {
        return 0;
    }
    return WaitForExit();
}

LRESULT ServerProcess::Send(RequestId request, LPARAM argument) const
{
    // After a time-out the test is marked as failed but goes on, and the caller receives this 0.
    DWORD_PTR result = 0;
    if (!::SendMessageTimeoutA(window_, RequestMessage(request), 0, argument, SMTO_NORMAL, 10000, &result)) {
        ADD_FAILURE_AT(__FILE__, __LINE__) << kRequestNames[request] << " was not answered";
    }
    return static_cast<LRESULT>(result);
}

DWORD ServerProcess::Close()
{
    DWORD_PTR result = 0;
    ::SendMessageTimeoutA(window_, WM_CLOSE, 0, 0, SMTO_NORMAL, 10000, &result);
    return WaitForExit();
}

void ServerProcess::Kill()
{
    if (process_) {
        ::TerminateProcess(process_.Get(), 99);
        // TerminateProcess does not wait for the end it requests, so this does, and joins the
        // debugger thread.
        WaitForExit();
    }
}

DWORD ServerProcess::WaitForExit(DWORD milliseconds)
{
    if (!process_) {
        return STILL_ACTIVE;
    }
    ::WaitForSingleObject(process_.Get(), milliseconds);
    DWORD code = STILL_ACTIVE;
    ::GetExitCodeProcess(process_.Get(), &code);
    // Joining while the process still runs would block past the caller's time limit. Afterwards
    // joinable() is false, so a repeated call just returns the code.
    if (code != STILL_ACTIVE && debugger_.joinable()) {
        debugger_.join();
    }
    return code;
}

// lock_ is the first member of the class, so it is constructed before the mapping is created and
// destroyed after view and mapping are gone.
CompanionBlock::CompanionBlock(RequestId request, size_t size, DWORD protection)
    : mapping_(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, protection, 0, static_cast<DWORD>(size),
                                    kRequestNames[request]))
{
    if (mapping_) {
        // FILE_MAP_WRITE includes reading, but on a read-only mapping it would be refused and
        // leave the view empty. Length 0 maps the whole block.
        const DWORD access = protection == PAGE_READONLY ? FILE_MAP_READ : FILE_MAP_WRITE;
        view_.Reset(::MapViewOfFile(mapping_.Get(), access, 0, 0, 0));
    }
}

}  // namespace care::test
