// A throw-away installation for benchmarks: a registry root below
// HKCU\Software\Care Depot Bench with LocalRoot and DataBaseFile naming a
// catalogue of the given size in a temporary folder. Removed on destruction.
// A benchmark whose set-up failed prints no figure: figures of panels that
// never opened or of requests nobody answered would look like results.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

#include "scratch_registry.h"
#include "server_process.h"

namespace care::bench {

class BenchInstallation {
public:
    explicit BenchInstallation(int recordCount);
    ~BenchInstallation();
    BenchInstallation(const BenchInstallation&) = delete;
    BenchInstallation& operator=(const BenchInstallation&) = delete;

    // Whether the root, its values and the catalogue file were all made.
    bool Ready() const { return ready_; }
    const std::string& Root() const { return root_; }
    // A 60 x 60 picture for every object, in LocalRoot's Images folder;
    // false when any could not be written.
    bool WriteObjectPictures(int recordCount) const;
    size_t CatalogueBytes() const { return catalogueBytes_; }

private:
    std::string root_;
    test::ScratchFolder folder_;
    size_t catalogueBytes_ = 0;
    bool ready_ = false;
};

// Whether each program the benchmark starts is beside it; names those that
// are not.
bool ProgramsBeside(std::initializer_list<const char*> programs);

// Whether a check of the shared test code (a file it could not write, a
// request that was not answered) has failed in this process so far.
bool ChecksFailed();

// What a benchmark does instead of printing figures: says why, and gives
// the exit code 1.
int RefuseFigures(const char* why);

double NowMicroseconds();

// Starts the program (the test server, or the transport floor) on the
// registry root and times it to its first answered request; -1 when it did
// not start. It is left running in server.
double TimeToFirstAnswer(test::ServerProcess* server, const char* program, const std::string& root);

}  // namespace care::bench
