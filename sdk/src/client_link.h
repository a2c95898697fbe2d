// How the client library reaches the server: the calling thread's timeout as
// a deadline, the server's window, the registered messages, one send.
#pragma once

#include <windows.h>

#include <cstdint>

#include "care_depot/client.h"
#include "transport/request_messages.h"

namespace care::sdk {

// The moment by which the current call must be done: the calling thread's
// timeout from the call's start.
class Deadline {
public:
    Deadline();
    // What is left of it, in milliseconds; 0 once it has passed.
    DWORD Remaining() const;
    bool Passed() const { return Remaining() == 0; }

private:
    ULONGLONG end_;
};

// The server's window, or nullptr when none is running: looked up now.
HWND FindServerWindow();
// The server's window as last looked up (looked up now when none was), or
// nullptr. A request to a window that has gone since looks up again.
HWND KnownServerWindow();

// The registered identifier of a request's message (registered on first
// use, then kept), or 0 when it could not be registered.
UINT RequestMessageOf(RequestId request);

// Sends the message (wParam 0) to the server and waits for its answer until
// the deadline.
cd_result SendToServer(UINT message, LPARAM argument, const Deadline& deadline, LRESULT* answer);

// A request without a block: finds the server, sends, waits.
cd_result SendRequest(RequestId request, LPARAM argument, LRESULT* answer);

}  // namespace care::sdk
