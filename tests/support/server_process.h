// The server as a real process, driven from the test process with real
// window messages and real named mappings. Send and CompanionBlock speak the
// raw transport on purpose, not through the client library (sdk/): the
// server's tests make blocks the library never would (short, read-only,
// unterminated, hostile) and the benchmarks measure the transport itself.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>

#include "base/handles.h"
#include "transport/request_block_lock.h"
#include "transport/request_messages.h"

namespace care::test {

// A top-level window of the process with that class and caption (nullptr:
// any), or null.
HWND FindProcessWindow(DWORD processId, const char* className, const char* caption);

// The folder of the running test executable, with a trailing separator.
std::string ExecutableFolder();

// Runs a program of the test folder with the arguments, waits for it (at
// most a minute) and returns its exit code, STILL_ACTIVE when it did not end,
// or -1 when it could not start; what it wrote on its standard output and
// error goes into *output.
DWORD RunTestProgram(const std::string& program, const std::string& arguments, std::string* output);

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Starts the test build of the server on the given registry root. With
    // debugged set, the process runs under a debugging loop that counts
    // access violations. Returns true once its window exists.
    bool Start(const std::string& registryRoot, bool debugged = false, const char* program = "CareDepotUnderTest.exe");
    // Starts and expects the process to end without a window; its exit code.
    DWORD StartExpectingFailure(const std::string& registryRoot);

    HWND Window() const { return window_; }
    DWORD ProcessId() const { return processId_; }
    LRESULT Send(RequestId request, LPARAM argument = 0) const;
    // WM_CLOSE, then the exit code (or STILL_ACTIVE on a time-out).
    DWORD Close();
    DWORD WaitForExit(DWORD milliseconds = 15000);
    // Ends the process at once, as a crash or a power cut would: nothing of
    // its own runs afterwards.
    void Kill();
    int AccessViolations() const { return accessViolations_; }

private:
    bool Launch(const std::string& registryRoot, bool debugged, const char* program);
    void DebugLoop(std::string commandLine);

    KernelHandle process_;
    DWORD processId_ = 0;
    HWND window_ = nullptr;
    std::thread debugger_;
    std::atomic<int> accessViolations_{0};
    std::atomic<bool> launched_{false};
    std::atomic<bool> launchFailed_{false};
};

// A request block as a companion makes it: a named mapping of the given size,
// alive until the object goes.
// Holds the request-block lock for its lifetime, as our programs do.
class CompanionBlock {
public:
    CompanionBlock(RequestId request, size_t size, DWORD protection = PAGE_READWRITE);
    bool Valid() const { return view_.Valid(); }
    uint8_t* Bytes() const { return static_cast<uint8_t*>(view_.Get()); }
    int32_t Int(size_t offset) const
    {
        int32_t value;
        std::memcpy(&value, Bytes() + offset, sizeof(value));
        return value;
    }
    void SetInt(size_t offset, int32_t value) { std::memcpy(Bytes() + offset, &value, sizeof(value)); }
    const char* Text(size_t offset) const { return reinterpret_cast<const char*>(Bytes() + offset); }

private:
    RequestBlockLock lock_;
    KernelHandle mapping_;
    MappedView view_;
};

}  // namespace care::test
