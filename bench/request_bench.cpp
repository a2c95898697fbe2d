// Mean time per request against the server and against the transport floor,
// alternated round by round in one run, and start-up to the first answered
// request with a 500-record catalogue. Against the server, the same requests
// are also sent through the client library and by hand on the raw transport
// (the lock taken and a block made, sent and closed for each request, as the
// library does), so the library's own cost shows.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench_installation.h"
#include "care_depot/client.h"
#include "server_process.h"
#include "transport/request_block_lock.h"
#include "transport/request_blocks.h"

namespace {

using namespace care;

// One value per round; the median is reported, as the machine is shared.
struct Figures {
    std::vector<double> startup;
    std::vector<double> days;
    std::vector<double> stats;
    // Against the server only: by hand, and through the library.
    std::vector<double> rawDays;
    std::vector<double> libraryDays;
    std::vector<double> rawStats;
    std::vector<double> libraryStats;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One side of a printed ratio: its name and its value in each round.
struct Measured {
    const char* name;
    const std::vector<double>& values;
};

// The medians of both sides and their ratio.
void Report(const char* what, const Measured& measured, const Measured& base)
{
    const double measuredValue = Median(measured.values);
    const double baseValue = Median(base.values);
    std::printf("%-34s %s %9.1f us   %s %9.1f us   ratio %.2f\n", what, measured.name, measuredValue, base.name,
                baseValue, measuredValue / baseValue);
}

// For two sides measured in the same turns of each round: the median of the
// rounds' own ratios, which the load of the machine sways less than a ratio
// of medians taken from different moments.
void ReportPaired(const char* what, const Measured& measured, const Measured& base)
{
    std::vector<double> ratios;
    for (size_t n = 0; n < measured.values.size() && n < base.values.size(); ++n) {
        ratios.push_back(measured.values[n] / base.values[n]);
    }
    std::printf("%-34s %s %9.1f us   %s %9.1f us   ratio %.3f\n", what, measured.name, Median(measured.values),
                base.name, Median(base.values), Median(ratios));
}

constexpr int kRounds = 15;
constexpr int kRequests = 2000;

// Counted as the harness counts its own unanswered requests.
void AnsweredThroughLibrary(cd_result result)
{
    if (result != CD_OK) {
        ADD_FAILURE() << "the library said: " << cd_result_text(result);
    }
}

// The machine is shared and its load changes within a round, so the two
// ways take turns in short runs of requests and each gets its own sum.
constexpr int kTurns = 400;

void MeasureLibrary(const test::ServerProcess& server, Figures* figures)
{
    int32_t value = 0;
    int32_t stats[CD_STAT_COUNT];
    // By hand as a careful program does it, the lock's mutex opened once as
    // the library opens it: the lock taken, a block made and mapped, the
    // request sent, the statistics read, the block closed, the lock let go.
    const KernelHandle lock(::CreateMutexA(nullptr, FALSE, kRequestBlockMutexName));
    const std::function<void()> raw[] = {
        [&server] { server.Send(kPetGetDays); },
        [&server, &lock, &stats] {
            ::WaitForSingleObject(lock.Get(), INFINITE);
            {
                const KernelHandle mapping(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                                kStatsBlockSize, kRequestNames[kPetStatsGet]));
                const MappedView view(::MapViewOfFile(mapping.Get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
                if (!view) {
                    ADD_FAILURE() << "no PetStatsGet block";
                } else {
                    server.Send(kPetStatsGet);
                    std::memcpy(stats, static_cast<const uint8_t*>(view.Get()) + kStatsBlockValues, sizeof(stats));
                }
            }
            ::ReleaseMutex(lock.Get());
        },
    };
    const std::function<void()> library[] = {
        [&value] { AnsweredThroughLibrary(cd_get_days(&value)); },
        [&stats] { AnsweredThroughLibrary(cd_stats_get(stats)); },
    };
    std::vector<double>* rawFigures[] = {&figures->rawDays, &figures->rawStats};
    std::vector<double>* libraryFigures[] = {&figures->libraryDays, &figures->libraryStats};
    for (size_t n = 0; n < std::size(raw); ++n) {
        double sums[2] = {};
        for (int turn = 0; turn < 2 * kTurns; ++turn) {
            // 0: by hand, 1: the library, in the order 0 1 1 0 0 1 1 0 ..., so
            // neither always follows the other.
            const int way = (turn + turn / 2) % 2;
            const double start = bench::NowMicroseconds();
            for (int i = 0; i < kRequests / kTurns; ++i) {
                (way == 0 ? raw : library)[n]();
            }
            sums[way] += bench::NowMicroseconds() - start;
        }
        rawFigures[n]->push_back(sums[0] / kRequests);
        libraryFigures[n]->push_back(sums[1] / kRequests);
    }
}

bool MeasureOnce(const char* program, const std::string& root, bool withLibrary, Figures* figures)
{
    test::ServerProcess server;
    const double startup = bench::TimeToFirstAnswer(&server, program, root);
    if (startup < 0) {
        std::printf("%s did not start\n", program);
        return false;
    }
    figures->startup.push_back(startup);

    // Raw on purpose: the server against the transport floor, the transport
    // itself; the library's own cost is measured apart (MeasureLibrary).
    double start = bench::NowMicroseconds();
    for (int i = 0; i < kRequests; ++i) {
        server.Send(kPetGetDays);
    }
    figures->days.push_back((bench::NowMicroseconds() - start) / kRequests);

    {
        const test::CompanionBlock block(kPetStatsGet, kStatsBlockSize);
        start = bench::NowMicroseconds();
        for (int i = 0; i < kRequests; ++i) {
            server.Send(kPetStatsGet);
        }
        figures->stats.push_back((bench::NowMicroseconds() - start) / kRequests);
    }
    // After the block above is gone: the library never shares a block.
    if (withLibrary) {
        MeasureLibrary(server, figures);
    }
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
        if (!MeasureOnce("CareDepotUnderTest.exe", installation.Root(), true, &server) ||
            !MeasureOnce("transport_floor.exe", installation.Root(), false, &floor)) {
            return bench::RefuseFigures("a round failed");
        }
    }
    if (bench::ChecksFailed()) {
        return bench::RefuseFigures("a request was not answered");
    }
    std::printf(
        "%d rounds of %d requests each, alternated; medians of the rounds; each server start on a new day "
        "(takes the day's snapshot, its worker writes the backup)\n",
        kRounds, kRequests);
    Report("PetGetDays (no block), per request", {"server", server.days}, {"floor", floor.days});
    Report("PetStatsGet (block), per request", {"server", server.stats}, {"floor", floor.stats});
    Report("start-up to first answer (500 rec)", {"server", server.startup}, {"floor", floor.startup});
    std::printf("to the server, through the client library and by hand on the raw transport (goal: ratio <= 1.02)\n");
    ReportPaired("PetGetDays (no block), per request", {"library", server.libraryDays}, {"raw", server.rawDays});
    ReportPaired("PetStatsGet (block made each time)", {"library", server.libraryStats}, {"raw", server.rawStats});
    return 0;
}
