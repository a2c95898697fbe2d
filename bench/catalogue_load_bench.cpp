// How long loading a full (500-record) catalogue takes: open, map, copy into
// the private block, check every string, resolve every record.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_installation.h"
#include "catalogue/object_database.h"
#include "settings/settings_store.h"

int main()
{
    using namespace care;
    bench::BenchInstallation installation(500);
    if (!installation.Ready()) {
        return bench::RefuseFigures("the benchmark's installation could not be made");
    }
    // Has to come before the first load, which would otherwise not use this installation's
    // settings.
    RedirectSettingsRootForTests(installation.Root().c_str());
    constexpr int kRuns = 300;
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const double start = bench::NowMicroseconds();
        const bool loaded = LoadObjectDatabase();
        // The clock stops before the result is checked, so neither the check nor the release below
        // is counted.
        times.push_back(bench::NowMicroseconds() - start);
        if (!loaded || ObjectCount() != 500) {
            return bench::RefuseFigures("the catalogue did not load");
        }
        // Released after each run so that the next one starts with no catalogue loaded, as the
        // first did.
        ReleaseObjectDatabase();
    }
    // Sorting puts the minimum at the front and the median at times[150], the upper of the two
    // middle values of 300.
    std::sort(times.begin(), times.end());
    double total = 0;
    for (double t : times) {
        total += t;
    }
    std::printf("catalogue load, 500 records, %zu bytes, %d runs: mean %.1f us, median %.1f us, min %.1f us\n",
                installation.CatalogueBytes(), kRuns, total / kRuns, times[kRuns / 2], times.front());
    return 0;
}
