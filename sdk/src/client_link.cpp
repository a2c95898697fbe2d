#include "client_link.h"

#include <algorithm>
#include <atomic>

namespace care::sdk {

namespace {

thread_local uint32_t tTimeout = CD_DEFAULT_TIMEOUT_MS;

// Registered once per process; RegisterWindowMessageA is a trip to the
// window system, which a request should not pay every time.
std::atomic<UINT> gMessages[kRequestCount] = {};

// Looking the window up by class and title costs about as much as half a
// request, so it is kept. A window handle is not given again to another
// window for a long time (its generation must wrap first), so a request to
// a server that has gone fails as such and is not taken by a stranger.
std::atomic<HWND> gServer{nullptr};

}  // namespace

Deadline::Deadline() : end_(::GetTickCount64() + tTimeout) {}

DWORD Deadline::Remaining() const
{
    const ULONGLONG now = ::GetTickCount64();
    return now >= end_ ? 0 : static_cast<DWORD>(end_ - now);
}

HWND FindServerWindow()
{
    const HWND server = ::FindWindowA(kServerClassName, kServerWindowTitle);
    gServer.store(server, std::memory_order_relaxed);
    return server;
}

HWND KnownServerWindow()
{
    const HWND server = gServer.load(std::memory_order_relaxed);
    return server != nullptr ? server : FindServerWindow();
}

UINT RequestMessageOf(RequestId request)
{
    UINT message = gMessages[request].load(std::memory_order_relaxed);
    if (message == 0) {
        // Every thread that races here gets the same identifier.
        message = ::RegisterWindowMessageA(kRequestNames[request]);
        gMessages[request].store(message, std::memory_order_relaxed);
    }
    return message;
}

cd_result SendToServer(UINT message, LPARAM argument, const Deadline& deadline, LRESULT* answer)
{
    if (message == 0) {
        return CD_NO_ANSWER;
    }
    HWND server = KnownServerWindow();
    for (bool lookedUpAgain = false;; lookedUpAgain = true) {
        if (server == nullptr) {
            return CD_NO_SERVER;
        }
        // The lock may have taken all the time there was: the send still
        // gets a moment, so a server that answers at once is not reported
        // as silent.
        const UINT wait = std::max<DWORD>(deadline.Remaining(), 1);
        DWORD_PTR result = 0;
        ::SetLastError(ERROR_SUCCESS);
        // SMTO_NORMAL: while it waits, this thread still handles what is
        // sent to it, so a pet window can call us inside PetUpdateShare and
        // the server can call back inside our request.
        if (::SendMessageTimeoutA(server, message, 0, argument, SMTO_NORMAL | SMTO_ABORTIFHUNG, wait, &result) != 0) {
            if (answer != nullptr) {
                *answer = static_cast<LRESULT>(result);
            }
            return CD_OK;
        }
        // A window that was gone before the message reached it: the server
        // closed since we last looked. One that started since gets the
        // request; nothing can have run it twice.
        if (::GetLastError() != ERROR_INVALID_WINDOW_HANDLE || lookedUpAgain) {
            return CD_NO_ANSWER;
        }
        const HWND found = FindServerWindow();
        if (found == server) {
            return CD_NO_ANSWER;
        }
        server = found;
    }
}

cd_result SendRequest(RequestId request, LPARAM argument, LRESULT* answer)
{
    const Deadline deadline;
    return SendToServer(RequestMessageOf(request), argument, deadline, answer);
}

}  // namespace care::sdk

extern "C" {

void CD_CALL cd_set_timeout(uint32_t milliseconds) { care::sdk::tTimeout = milliseconds; }

uint32_t CD_CALL cd_timeout(void) { return care::sdk::tTimeout; }
}
