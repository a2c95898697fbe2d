// A throw-away installation for benchmarks: a registry root below
// HKCU\Software\Care Depot Bench with LocalRoot and DataBaseFile naming a
// catalogue of the given size in a temporary folder. Removed on destruction.
#pragma once

#include <windows.h>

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

    const std::string& Root() const { return root_; }
    // A 60 x 60 picture for every object, in LocalRoot's Images folder.
    void WriteObjectPictures(int recordCount) const;
    size_t CatalogueBytes() const { return catalogueBytes_; }

private:
    std::string root_;
    test::ScratchFolder folder_;
    size_t catalogueBytes_ = 0;
};

double NowMicroseconds();

// Starts the program (the test server, or the transport floor) on the
// registry root and times it to its first answered request; -1 when it did
// not start. It is left running in server.
double TimeToFirstAnswer(test::ServerProcess* server, const char* program, const std::string& root);

}  // namespace care::bench
