// What the test build of the server publishes about itself for benchmarks
// and tests: a small named mapping, rewritten every kServerProbePeriodMs by a
// helper thread and once more as the server ends, holding figures that the
// platform cannot report under Wine or at all; and an event at each firing of
// the save timer.
#pragma once

#include <cstdint>
#include <string>

namespace care::test {

constexpr uint32_t kServerProbePeriodMs = 100;

struct ServerProbe {
    int32_t liveGdiObjects;  // bitmaps and palettes held by the server's owners
    uint32_t updates;        // counts up on every publication
    uint32_t backupWrites;   // daily backup writes begun (each a temporary file)
};

// The mapping's name for a server process.
inline std::string ServerProbeName(uint32_t processId)
{
    return "Local\\CareDepotUnderTestProbe-" + std::to_string(processId);
}

// An auto-reset event that the test build sets each time its loop takes the
// save timer's message (the only timer of the server's window), before the
// message is handled: a test waits for the timer itself, not for a time.
inline std::string SaveTimerEventName(uint32_t processId)
{
    return "Local\\CareDepotUnderTestSaveTimer-" + std::to_string(processId);
}

}  // namespace care::test
