#include "companion/server_link.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "base/handles.h"
#include "transport/request_block_lock.h"

namespace care {

namespace {

constexpr char kWatchClass[] = "CareDepotCompanionWatch";

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT_PTR kTimeoutTimer = 2;
constexpr UINT kPollIntervalMs = 200;

struct WindowTraits {
    using Handle = HWND;
    static Handle Empty() { return nullptr; }
    static bool IsEmpty(Handle h) { return h == nullptr; }
    static void Opened(Handle) {}
    static void Close(Handle h) { ::DestroyWindow(h); }
};
using OwnedWindow = UniqueHandle<WindowTraits>;

// Everything one watch needs, reached from the window procedure through the
// window's user data, so the procedure keeps no state of its own.
struct WatchSession {
    HWND server;
    WatchOptions options;
    int received;
    int replyDepth;  // > 0 while our PetUseObj is inside the server
    bool finished;
    int exitCode;
};

void PrintLine(const std::string& line)
{
    // Whoever reads us waits for each line, so none may sit in a buffer.
    std::cout << line << std::endl;
}

void FinishWatch(WatchSession& session, int exitCode)
{
    if (session.finished) {
        return;
    }
    session.finished = true;
    session.exitCode = exitCode;
    ::PostQuitMessage(exitCode);
}

void OnUpdateShare(WatchSession& session, LPARAM value)
{
    if (session.finished) {
        return;
    }
    ++session.received;
    const std::string line = "update: " + std::to_string(static_cast<int32_t>(value));
    // Our PetUseObj can make the server notify us again while we wait for
    // it; answering that one too would recurse without end, so only the
    // outermost update replies.
    if (session.options.replyUse && session.replyDepth == 0) {
        ++session.replyDepth;
        LRESULT ignored = 0;
        const int sent = SendRequest(session.server, kPetUseObj, static_cast<LPARAM>(session.options.replyObject),
                                     &ignored);
        --session.replyDepth;
        if (sent != kExitOk) {
            FinishWatch(session, sent);
            return;
        }
        PrintLine(line + " (sent use " + std::to_string(session.options.replyObject) + ")");
    } else {
        PrintLine(line);
    }
    if (session.options.count > 0 && session.received >= session.options.count) {
        FinishWatch(session, kExitOk);
    }
}

void OnWatchTimer(WatchSession& session, UINT_PTR timer)
{
    if (timer == kPollTimer && !::IsWindow(session.server)) {
        PrintLine("server closed");
        FinishWatch(session, kExitOk);
    } else if (timer == kTimeoutTimer) {
        Complain(kExitWatchTimeout, "watch timed out after " + std::to_string(session.options.timeoutSeconds) +
                                        " s with " + std::to_string(session.received) + " updates");
        FinishWatch(session, kExitWatchTimeout);
    }
}

LRESULT CALLBACK WatchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* session = reinterpret_cast<WatchSession*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (session != nullptr) {
        if (message == RequestMessage(kPetUpdateShare)) {
            OnUpdateShare(*session, lParam);
            return 0;
        }
        if (message == WM_TIMER) {
            OnWatchTimer(*session, wParam);
            return 0;
        }
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

int RegisterWatchClass()
{
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WatchWindowProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = kWatchClass;
    if (::RegisterClassExA(&windowClass) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return Complain(kExitFailure, "cannot register the watch window class: " + DescribeError(::GetLastError()));
    }
    return kExitOk;
}

}  // namespace

std::string FormatWindow(HWND window)
{
    char text[32];
    std::snprintf(text, sizeof(text), "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(window));
    return text;
}

HWND LocateServer() { return ::FindWindowA(kServerClassName, kServerWindowTitle); }

int FindServer(HWND* server)
{
    *server = LocateServer();
    if (*server == nullptr) {
        return Complain(kExitNoServer, "no Care Depot server is running");
    }
    return kExitOk;
}

int SendRequest(HWND server, RequestId id, LPARAM argument, LRESULT* answer)
{
    const UINT message = RequestMessage(id);
    if (message == 0) {
        return Complain(kExitFailure, std::string("cannot register the message ") + kRequestNames[id]);
    }
    DWORD_PTR result = 0;
    ::SetLastError(ERROR_SUCCESS);
    if (::SendMessageTimeoutA(server, message, 0, argument, SMTO_ABORTIFHUNG, kRequestTimeoutMs, &result) == 0) {
        const DWORD error = ::GetLastError();
        if (!::IsWindow(server)) {
            return Complain(kExitNoAnswer, std::string("the Care Depot server went away during ") + kRequestNames[id]);
        }
        if (error == ERROR_TIMEOUT || error == ERROR_SUCCESS) {
            return Complain(kExitNoAnswer, std::string(kRequestNames[id]) + " got no answer within " +
                                               std::to_string(kRequestTimeoutMs / 1000) + " s (server hung?)");
        }
        return Complain(kExitNoAnswer, std::string(kRequestNames[id]) + " failed: " + DescribeError(error));
    }
    *answer = static_cast<LRESULT>(result);
    return kExitOk;
}

int WithBlock(HWND server, RequestId id, std::vector<uint8_t>& block, LPARAM argument, LRESULT* answer)
{
    const std::string name = kRequestNames[id];
    const RequestBlockLock lock;
    if (!lock.Held()) {
        return Complain(kExitNoAnswer, "another program has held the request blocks for half a minute");
    }
    KernelHandle mapping(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                              static_cast<DWORD>(block.size()), name.c_str()));
    if (!mapping) {
        return Complain(kExitFailure, "cannot create the " + name + " block: " + DescribeError(::GetLastError()));
    }
    // Another program may hold a block of this name already; then we share
    // its mapping, which must be large enough for ours.
    const bool shared = ::GetLastError() == ERROR_ALREADY_EXISTS;
    MappedView view(::MapViewOfFile(mapping.Get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    if (!view) {
        return Complain(kExitFailure, "cannot map the " + name + " block: " + DescribeError(::GetLastError()));
    }
    if (shared) {
        MEMORY_BASIC_INFORMATION region{};
        if (::VirtualQuery(view.Get(), &region, sizeof(region)) == 0 || region.RegionSize < block.size()) {
            return Complain(kExitFailure, "another program holds a smaller " + name + " block");
        }
    }
    std::memcpy(view.Get(), block.data(), block.size());
    const int sent = SendRequest(server, id, argument, answer);
    if (sent != kExitOk) {
        return sent;
    }
    std::memcpy(block.data(), view.Get(), block.size());
    return kExitOk;
}

void PutBlockValue(std::vector<uint8_t>& block, size_t offset, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (size_t n = 0; n < 4; ++n) {
        block[offset + n] = static_cast<uint8_t>(bits >> (8 * n));
    }
}

int32_t BlockValue(const std::vector<uint8_t>& block, size_t offset)
{
    uint32_t bits = 0;
    for (size_t n = 0; n < 4; ++n) {
        bits |= static_cast<uint32_t>(block[offset + n]) << (8 * n);
    }
    return static_cast<int32_t>(bits);
}

int WatchUpdates(HWND server, const WatchOptions& options)
{
    if (const int registered = RegisterWatchClass(); registered != kExitOk) {
        return registered;
    }
    WatchSession session{server, options, 0, 0, false, kExitOk};
    // A hidden top-level window rather than a message-only one: the server
    // checks the pet window with IsWindow, as it would the real pet program.
    OwnedWindow window(::CreateWindowExA(0, kWatchClass, "Care Depot companion watch", WS_OVERLAPPED, CW_USEDEFAULT,
                                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                         ::GetModuleHandleA(nullptr), &session));
    if (!window) {
        return Complain(kExitFailure, "cannot create the watch window: " + DescribeError(::GetLastError()));
    }
    if (::SetTimer(window.Get(), kPollTimer, kPollIntervalMs, nullptr) == 0 ||
        (options.timeoutSeconds > 0 &&
         ::SetTimer(window.Get(), kTimeoutTimer, static_cast<UINT>(options.timeoutSeconds) * 1000u, nullptr) == 0)) {
        return Complain(kExitFailure, "cannot start the watch timers: " + DescribeError(::GetLastError()));
    }
    LRESULT ignored = 0;
    if (const int sent = SendRequest(server, kPetMainWindow, reinterpret_cast<LPARAM>(window.Get()), &ignored);
        sent != kExitOk) {
        return sent;
    }
    PrintLine("listening");
    MSG message{};
    BOOL got = 0;
    while ((got = ::GetMessageA(&message, nullptr, 0, 0)) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    if (got < 0) {
        return Complain(kExitFailure, "the watch message loop failed: " + DescribeError(::GetLastError()));
    }
    return session.exitCode;
}

}  // namespace care
