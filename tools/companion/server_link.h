// How the companion reaches a running server: finding its window, sending a
// request, passing a request block, and listening for PetUpdateShare the way
// the pet program does. Every operation that can fail prints its own message
// on stderr and returns the process exit code to use.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/system_error.h"
#include "common/tool_messages.h"
#include "transport/request_messages.h"

namespace care {

// The companion's exit codes beyond kExitOk and kExitFailure.
constexpr int kExitNoServer = 2;      // no server window (or it could not be started)
constexpr int kExitNoAnswer = 3;      // a request timed out or the server went away
constexpr int kExitWatchTimeout = 4;  // watch --timeout ran out

// A server that does not answer a request within this time counts as hung.
constexpr UINT kRequestTimeoutMs = 10000;

// The server's window, or nullptr when none is running.
HWND LocateServer();
// Finds the server's window into *server, or says that none runs.
int FindServer(HWND* server);

// A window handle as the companion prints it and main-window reads it: 0x hex.
std::string FormatWindow(HWND window);

// Sends one request (wParam 0) and waits for its answer.
int SendRequest(HWND server, RequestId id, LPARAM argument, LRESULT* answer);

// Passes block to the server in a mapping named like the request: creates it
// with block.size() bytes, copies block in, sends the request, and copies the
// mapping back into block.
int WithBlock(HWND server, RequestId id, std::vector<uint8_t>& block, LPARAM argument, LRESULT* answer);

// Little-endian 32-bit fields of a request block.
void PutBlockValue(std::vector<uint8_t>& block, size_t offset, int32_t value);
int32_t BlockValue(const std::vector<uint8_t>& block, size_t offset);

struct WatchOptions {
    int count = 0;           // stop after this many updates; 0: no limit
    bool replyUse = false;   // answer each update with PetUseObj(replyObject)
    int32_t replyObject = 0;
    int timeoutSeconds = 0;  // 0: no limit
};

// Registers a hidden window of its own as the pet program's window and prints
// one line per PetUpdateShare until the count is reached, the server's window
// goes away, or the time runs out.
int WatchUpdates(HWND server, const WatchOptions& options);

}  // namespace care
