/*
 * Makes the registry root and files that a benchmark runs on, and supplies its clock and its
 * checks. The constructor reports a failed write or registry call only through ready_, so a caller
 * has to ask Ready() before it measures. Written files are judged by their size on disk
 * afterwards. Times are differences of two NowMicroseconds() readings, and a negative time means a
 * failed start.
 */
#include "bench_installation.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "base/handles.h"

namespace care::bench {

namespace {

bool SetText(HKEY key, const char* name, const std::string& text)
{
    // The size of a REG_SZ value counts the terminating zero, hence the + 1: "objects.bin" is
    // stored as 12 bytes.
    return ::RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>(text.size() + 1)) == ERROR_SUCCESS;
}

// The file exists and holds exactly size bytes.
bool FileHolds(const std::string& path, size_t size)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return ::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeHigh == 0 &&
           data.nFileSizeLow == size;
}

}  // namespace

BenchInstallation::BenchInstallation(int recordCount)
{
    // The process id keeps benchmarks running at once apart, and the count keeps installations
    // within one process apart: the second in process 1234 gets a root ending in 1234-2. The
    // increment isn't synchronised, so construct them on one thread.
    static int count = 0;
    root_ = "Software\\Care Depot Bench\\" + std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++count);
    std::vector<test::FixtureObject> objects(recordCount);
    for (int n = 0; n < recordCount; ++n) {
        objects[n] = {"Food",
                      "Object number " + std::to_string(n),
                      "A description of about this length.",
                      "EFG",
                      static_cast<uint32_t>(n),
                      {n % 7, 1, 2, 3, 4, 5, 6, 7},
                      {n, 0, 0, 0}};
    }
    const std::vector<uint8_t> bytes = test::BuildCatalogue(objects);
    catalogueBytes_ = bytes.size();
    const bool written = FileHolds(folder_.Write("objects.bin", bytes), bytes.size());
    RegKey key;
    // Each step runs only if those before it succeeded, so no key is created when the catalogue
    // file is missing or has the wrong size.
    ready_ = written &&
             ::RegCreateKeyExA(HKEY_CURRENT_USER, root_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Receive(),
                               nullptr) == ERROR_SUCCESS &&
             SetText(key.Get(), "LocalRoot", folder_.Path()) && SetText(key.Get(), "DataBaseFile", "objects.bin");
}

bool BenchInstallation::WriteObjectPictures(int recordCount) const
{
    ::CreateDirectoryA((folder_.Path() + "Images").c_str(), nullptr);
    const std::vector<uint8_t> picture = test::RampBitmap(60, 60);
    for (int n = 0; n < recordCount; ++n) {
        // Stops at the first failure; pictures already written stay in the folder.
        if (!FileHolds(folder_.Write("Images\\" + std::to_string(n) + ".bmp", picture), picture.size())) {
            return false;
        }
    }
    return true;
}

BenchInstallation::~BenchInstallation()
{
    ::RegDeleteTreeA(HKEY_CURRENT_USER, root_.c_str());
    ::RegDeleteKeyA(HKEY_CURRENT_USER, root_.c_str());
}

bool ProgramsBeside(std::initializer_list<const char*> programs)
{
    // A missing program doesn't end the loop, so one run names all that are missing.
    bool all = true;
    for (const char* program : programs) {
        const std::string path = test::ExecutableFolder() + program;
        if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
            std::printf("%s is not beside the benchmark\n", path.c_str());
            all = false;
        }
    }
    return all;
}

// GoogleTest also records failures raised outside a running test, so this works in a program that
// runs none. One failure keeps it true.
bool ChecksFailed() { return ::testing::UnitTest::GetInstance()->Failed(); }

int RefuseFigures(const char* why)
{
    std::printf("no figures: %s\n", why);
    return 1;
}

double NowMicroseconds()
{
    LARGE_INTEGER frequency;
    LARGE_INTEGER counter;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&counter);
    // Converted to double before scaling, so the product can't overflow an integer: 25,000,000
    // ticks at 10,000,000 a second give 2,500,000 microseconds.
    return static_cast<double>(counter.QuadPart) * 1e6 / static_cast<double>(frequency.QuadPart);
}

double TimeToFirstAnswer(test::ServerProcess* server, const char* program, const std::string& root)
{
    // Read before Start, so creating the process is part of the time.
    const double launched = NowMicroseconds();
    if (!server->Start(root, false, program)) {
        return -1;
    }
    // Raw on purpose, as the floor program is measured the same way: the
    // start-up, not the client library.
    server->Send(kPetGetDays);
    return NowMicroseconds() - launched;
}

}  // namespace care::bench
