/*
 * Translates client-library results into messages and exit codes, and runs the watch that prints
 * updates from the server. A watch creates a hidden window, names it to the server as the pet
 * window and pumps messages; the window procedure passes updates and timer ticks to handlers that
 * share one WatchProgress. Whichever handler ends the watch first stores the exit code and posts
 * the quit message, and WatchUpdates returns that code when the loop stops.
 */
#include "companion/server_link.h"

#include <cinttypes>
#include <cstdio>
#include <iostream>

#include "base/handles.h"

namespace care {

namespace {

constexpr char kWatchClass[] = "CareDepotCompanionWatch";

constexpr UINT_PTR kPollTimer = 1;
constexpr UINT_PTR kTimeoutTimer = 2;
// The server's disappearance is noticed by polling, so "server closed" can come about this much
// late.
constexpr UINT kPollIntervalMs = 200;

// Lets UniqueHandle destroy the watch window on every return path of WatchUpdates. DestroyWindow
// works only on the thread that created the window.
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
struct WatchProgress {
    HWND server;
    WatchOptions options;
    int received;
    int replyDepth;  // > 0 while our PetUseObj is inside the server
    // Once set, later updates are neither counted nor printed.
    bool finished;
    int exitCode;
};

void PrintLine(const std::string& line)
{
    // Whoever reads us waits for each line, so none may sit in a buffer.
    std::cout << line << std::endl;
}

void FinishWatch(WatchProgress& session, int exitCode)
{
    // The first reason to stop wins. A nested update can reach the count while the outer reply is
    // still waiting; if that reply then fails, the exit code stays kExitOk.
    if (session.finished) {
        return;
    }
    session.finished = true;
    session.exitCode = exitCode;
    ::PostQuitMessage(exitCode);
}

void OnUpdateShare(WatchProgress& session, LPARAM value)
{
    if (session.finished) {
        return;
    }
    ++session.received;
    // The line is printed after the reply returns, so an update that arrives during the reply is
    // printed before the one that caused it.
    const std::string line = "update: " + std::to_string(static_cast<int32_t>(value));
    // Our PetUseObj can make the server notify us again while we wait for
    // it; answering that one too would recurse without end, so only the
    // outermost update replies.
    if (session.options.replyUse && session.replyDepth == 0) {
        ++session.replyDepth;
        const int sent = CheckRequest(cd_use_object(session.options.replyObject), "PetUseObj");
        // Lowered before the result is looked at, so a failed reply leaves the depth balanced.
        --session.replyDepth;
        if (sent != kExitOk) {
            FinishWatch(session, sent);
            return;
        }
        PrintLine(line + " (sent use " + std::to_string(session.options.replyObject) + ")");
    } else {
        PrintLine(line);
    }
    // Nested updates count too, so received may already be past the limit here. With a count of 1,
    // the outer update makes it 1 and a nested one makes it 2, which ends the watch from inside
    // the reply.
    if (session.options.count > 0 && session.received >= session.options.count) {
        FinishWatch(session, kExitOk);
    }
}

void OnWatchTimer(WatchProgress& session, UINT_PTR timer)
{
    if (timer == kPollTimer && !::IsWindow(session.server)) {
        // The server going away is a normal end of a watch, hence kExitOk, even if fewer updates
        // than asked for have come.
        PrintLine("server closed");
        FinishWatch(session, kExitOk);
    } else if (timer == kTimeoutTimer) {
        ReportError(kExitWatchTimeout, "watch timed out after " + std::to_string(session.options.timeoutSeconds) +
                                           " s with " + std::to_string(session.received) + " updates");
        FinishWatch(session, kExitWatchTimeout);
    }
}

LRESULT CALLBACK WatchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The session pointer arrives with WM_NCCREATE. Messages sent before it find null user data
    // and go to DefWindowProcA, as does WM_NCCREATE itself, since creation continues only if it
    // returns TRUE.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* session = reinterpret_cast<WatchProgress*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (session != nullptr) {
        if (message == cd_update_share_message()) {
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
    // The class stays registered after a watch, so a second watch in the same process finds it
    // there and can use it.
    if (::RegisterClassExA(&windowClass) == 0 && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return ReportError(kExitFailure, "cannot register the watch window class: " + DescribeError(::GetLastError()));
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

HWND LocateServer()
{
    // The result code is dropped, so callers learn the outcome from null alone and no message is
    // printed, unlike with FindServer.
    HWND server = nullptr;
    cd_find_server(&server);
    return server;
}

int FindServer(HWND* server) { return CheckRequest(cd_find_server(server), "finding the server"); }

int CheckRequest(cd_result result, const char* request)
{
    // Whole seconds, rounded down: a timeout of 1500 ms is reported as 1 s.
    const std::string seconds = std::to_string(cd_timeout() / 1000) + " s";
    switch (result) {
    case CD_OK:
        return kExitOk;
    case CD_NO_SERVER:
        return ReportError(kExitNoServer, "no Care Depot server is running");
    case CD_NO_ANSWER:
        return ReportError(kExitNoAnswer, std::string(request) + " got no answer within " + seconds +
                                              " (the server is hung, or went away)");
    // Shares its exit code with a missing answer; only the message tells the two apart.
    case CD_BLOCK_BUSY:
        return ReportError(kExitNoAnswer, std::string("another program held the ") + request + " block for " + seconds);
    default:
        return ReportError(kExitFailure, std::string(request) + ": " + cd_result_text(result));
    }
}

int WatchUpdates(HWND server, const WatchOptions& options)
{
    if (const int registered = RegisterWatchClass(); registered != kExitOk) {
        return registered;
    }
    // Declared before the window so that it is destroyed after it: DestroyWindow still sends
    // messages to the procedure, which reads this session through the user data.
    WatchProgress session{server, options, 0, 0, false, kExitOk};
    // A hidden top-level window rather than a message-only one: the server
    // checks the pet window with IsWindow, as it would the real pet program.
    OwnedWindow window(::CreateWindowExA(0, kWatchClass, "Care Depot companion watch", WS_OVERLAPPED, CW_USEDEFAULT,
                                         CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                         ::GetModuleHandleA(nullptr), &session));
    if (!window) {
        return ReportError(kExitFailure, "cannot create the watch window: " + DescribeError(::GetLastError()));
    }
    if (::SetTimer(window.Get(), kPollTimer, kPollIntervalMs, nullptr) == 0 ||
        (options.timeoutSeconds > 0 &&
         ::SetTimer(window.Get(), kTimeoutTimer, static_cast<UINT>(options.timeoutSeconds) * 1000u, nullptr) == 0)) {
        return ReportError(kExitFailure, "cannot start the watch timers: " + DescribeError(::GetLastError()));
    }
    // Comes after the window and timers are set up, because updates can arrive as soon as the
    // server knows the window.
    if (const int sent = CheckRequest(cd_main_window(window.Get()), "PetMainWindow"); sent != kExitOk) {
        return sent;
    }
    PrintLine("listening");
    MSG message{};
    BOOL got = 0;
    // GetMessageA returns 0 for the quit message and -1 on failure, so testing for nonzero would
    // keep looping on an error.
    while ((got = ::GetMessageA(&message, nullptr, 0, 0)) > 0) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    if (got < 0) {
        return ReportError(kExitFailure, "the watch message loop failed: " + DescribeError(::GetLastError()));
    }
    return session.exitCode;
}

}  // namespace care
