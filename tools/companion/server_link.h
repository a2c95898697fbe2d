// How the companion reaches a running server: through the client library
// (sdk/), whose results it puts in its own words and exit codes, and by
// listening for PetUpdateShare the way the pet program does. Every operation
// that can fail prints its own message on stderr and returns the process exit
// code to use.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "care_depot/client.h"
#include "common/tool_messages.h"
#include "platform/win32_error.h"

namespace care {

// The companion's exit codes beyond kExitOk and kExitFailure.
constexpr int kExitNoServer = 2;      // no server window (or it could not be started)
constexpr int kExitNoAnswer = 3;      // a request timed out or the server went away
constexpr int kExitWatchTimeout = 4;  // watch --timeout ran out

// The server's window, or nullptr when none is running.
HWND LocateServer();
// Finds the server's window into *server, or says that none runs.
int FindServer(HWND* server);

// A window handle as the companion prints it and main-window reads it: 0x hex.
std::string FormatWindow(HWND window);

// The result of a client-library call for request (its name, for the
// message) as the companion's exit code, saying what went wrong.
int CheckRequest(cd_result result, const char* request);

struct WatchOptions {
    int count = 0;          // stop after this many updates; 0: no limit
    bool replyUse = false;  // answer each update with PetUseObj(replyObject)
    int32_t replyObject = 0;
    int timeoutSeconds = 0;  // 0: no limit
};

// Registers a hidden window of its own as the pet program's window and prints
// one line per PetUpdateShare until the count is reached, the server's window
// goes away, or the time runs out.
int WatchUpdates(HWND server, const WatchOptions& options);

}  // namespace care
