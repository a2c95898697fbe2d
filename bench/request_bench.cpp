// Mean time per request against the server and against the transport floor,
// alternated round by round in one run, and start-up to the first answered
// request with a 500-record catalogue.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_installation.h"
#include "transport/request_blocks.h"
#include "server_process.h"

namespace {

using namespace care;

// One value per round; the median is reported, as the machine is shared.
struct Figures {
    std::vector<double> startup;
    std::vector<double> days;
    std::vector<double> stats;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

constexpr int kRounds = 15;
constexpr int kRequests = 2000;

bool MeasureOnce(const char* program, const std::string& root, Figures* figures)
{
    test::ServerProcess server;
    const double startup = bench::TimeToFirstAnswer(&server, program, root);
    if (startup < 0) {
        std::printf("%s did not start\n", program);
        return false;
    }
    figures->startup.push_back(startup);

    double start = bench::NowMicroseconds();
    for (int i = 0; i < kRequests; ++i) {
        server.Send(kPetGetDays);
    }
    figures->days.push_back((bench::NowMicroseconds() - start) / kRequests);

    test::CompanionBlock block(kPetStatsGet, kStatsBlockSize);
    start = bench::NowMicroseconds();
    for (int i = 0; i < kRequests; ++i) {
        server.Send(kPetStatsGet);
    }
    figures->stats.push_back((bench::NowMicroseconds() - start) / kRequests);
    // The floor saves nothing; tidy the server too so both close alike.
    server.Send(kPetTidyRegistry);
    if (server.Close() != 0) {
        std::printf("%s did not close normally\n", program);
        return false;
    }
    return true;
}

}  // namespace

int main()
{
    if (!bench::ProgramsBeside({"CareDepotUnderTest.exe", "transport_floor.exe"})) {
        return bench::RefuseFigures("the programs it measures are missing");
    }
    RegisterRequestMessages();
    bench::BenchInstallation installation(500);
    if (!installation.Ready()) {
        return bench::RefuseFigures("the benchmark's installation could not be made");
    }
    Figures server;
    Figures floor;
    for (int round = 0; round < kRounds; ++round) {
        // A new day each round, so every start of the server writes its
        // daily backup, as the first start of a day does.
        const std::string day = "2030-01-" + std::string(round < 9 ? "0" : "") + std::to_string(round + 1);
        ::SetEnvironmentVariableA("CARE_DEPOT_TEST_DATE", day.c_str());
        if (!MeasureOnce("CareDepotUnderTest.exe", installation.Root(), &server) ||
            !MeasureOnce("transport_floor.exe", installation.Root(), &floor)) {
            return bench::RefuseFigures("a round failed");
        }
    }
    if (bench::ChecksFailed()) {
        return bench::RefuseFigures("a request was not answered");
    }
    const auto report = [](const char* what, const std::vector<double>& serverValues,
                           const std::vector<double>& floorValues) {
        const double serverValue = Median(serverValues);
        const double floorValue = Median(floorValues);
        std::printf("%-34s server %9.1f us   floor %9.1f us   ratio %.2f\n", what, serverValue, floorValue,
                    serverValue / floorValue);
    };
    std::printf("%d rounds of %d requests each, alternated; medians of the rounds; each server start on a new day "
                "(takes the day's snapshot, its worker writes the backup)\n", kRounds, kRequests);
    report("PetGetDays (no block), per request", server.days, floor.days);
    report("PetStatsGet (block), per request", server.stats, floor.stats);
    report("start-up to first answer (500 rec)", server.startup, floor.startup);
    return 0;
}
