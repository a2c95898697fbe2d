// Mean time per request against the server and against the transport floor,
// alternated round by round in one run, and start-up to the first answered
// request with a 500-record catalogue.
#include <cstdio>
#include <string>

#include "bench_installation.h"
#include "server/request_blocks.h"
#include "server_process.h"

namespace {

using namespace care;

struct Figures {
    double startup = 0;
    double days = 0;
    double stats = 0;
};

constexpr int kRounds = 5;
constexpr int kRequests = 2000;

bool MeasureOnce(const char* program, const std::string& root, Figures* figures)
{
    test::ServerProcess server;
    const double launched = bench::NowMicroseconds();
    if (!server.Start(root, false, program)) {
        std::printf("%s did not start\n", program);
        return false;
    }
    server.Send(kPetGetDays);
    figures->startup += bench::NowMicroseconds() - launched;

    double start = bench::NowMicroseconds();
    for (int i = 0; i < kRequests; ++i) {
        server.Send(kPetGetDays);
    }
    figures->days += (bench::NowMicroseconds() - start) / kRequests;

    test::CompanionBlock block(kPetStatsGet, kStatsBlockSize);
    start = bench::NowMicroseconds();
    for (int i = 0; i < kRequests; ++i) {
        server.Send(kPetStatsGet);
    }
    figures->stats += (bench::NowMicroseconds() - start) / kRequests;
    // The floor saves nothing; tidy the server too so both close alike.
    server.Send(kPetTidyRegistry);
    return server.Close() == 0;
}

}  // namespace

int main()
{
    RegisterRequestMessages();
    bench::BenchInstallation installation(500);
    Figures server;
    Figures floor;
    for (int round = 0; round < kRounds; ++round) {
        if (!MeasureOnce("CareDepotUnderTest.exe", installation.Root(), &server) ||
            !MeasureOnce("transport_floor.exe", installation.Root(), &floor)) {
            return 1;
        }
    }
    const auto report = [](const char* what, double serverValue, double floorValue) {
        std::printf("%-34s server %9.1f us   floor %9.1f us   ratio %.2f\n", what, serverValue / kRounds,
                    floorValue / kRounds, serverValue / floorValue);
    };
    std::printf("%d rounds of %d requests each, alternated\n", kRounds, kRequests);
    report("PetGetDays (no block), per request", server.days, floor.days);
    report("PetStatsGet (block), per request", server.stats, floor.stats);
    report("start-up to first answer (500 rec)", server.startup, floor.startup);
    return 0;
}
