/*
 * Puts the exit code of a server that failed to start into words. Known codes are looked up in a
 * table; for a malformed catalogue the installed file is also read and checked here, and its
 * faults are appended to the sentence.
 */
#include "companion/start_failure.h"

#include <cstdio>
#include <vector>

#include "base/handles.h"
#include "catalogue/catalogue_faults.h"
#include "settings/settings_store.h"
#include "transport/server_exit_codes.h"

namespace care {

namespace {

// The words continue the caller's "the server did not start: ", so they begin in lower case and
// have no final full stop.
struct StartFailure {
    int exitCode;
    const char* words;
};

const StartFailure kStartFailures[] = {
    {kExitClassFailed, "it could not register its window class"},
    {kExitWindowFailed, "it could not create its window"},
    {kExitNoSettings,
     "its settings are missing (no installation: run the installer; it needs the root key, "
     "LocalRoot and DataBaseFile)"},
    {kExitCataloguePathTooLong,
     "the catalogue's path (LocalRoot followed by DataBaseFile) is 260 characters or "
     "longer"},
    {kExitCatalogueUnreadable, "the catalogue file is missing or cannot be read"},
    {kExitCatalogueMalformed, "the catalogue file is not a well-formed catalogue"},
    {kExitAlreadyRunning, "another server is already running for this user, or an import is running"},
};

// The faults of the installed catalogue file, one line each.
std::string CatalogueFaults()
{
    const char* localRoot = GetLocalRoot();
    const char* fileName = GetDataBaseFile();
    if (localRoot == nullptr || fileName == nullptr) {
        // Failures in this function give an empty string, so the message still stands with its
        // fixed words alone.
        return "";
    }
    const std::string path = std::string(localRoot) + fileName;
    KernelHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // 67,108,864 bytes. The limit bounds the allocation and keeps the size within the DWORD that
    // ReadFile takes.
    constexpr LONGLONG kLargestCatalogue = 64 * 1024 * 1024;
    if (!file || !::GetFileSizeEx(file.Get(), &size) || size.QuadPart > kLargestCatalogue) {
        return "";
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file skips the read but is still checked, with a size of 0. A short read is given
    // up, since faults found in half a file would mislead.
    if (!bytes.empty() && (!::ReadFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
                           read != bytes.size())) {
        return "";
    }
    std::vector<std::string> lines;
    ListCatalogueFaults(bytes.data(), bytes.size(), lines);
    std::string text;
    for (const std::string& line : lines) {
        // Each fault starts with its own line break, so the result can directly follow the table's
        // sentence.
        text.append("\n  ").append(path).append(": ").append(line);
    }
    return text;
}

}  // namespace

std::string DescribeStartFailure(DWORD exitCode)
{
    for (const StartFailure& failure : kStartFailures) {
        if (static_cast<DWORD>(failure.exitCode) == exitCode) {
            std::string text = failure.words;
            if (failure.exitCode == kExitCatalogueMalformed) {
                text.append(CatalogueFaults());
            }
            return text;
        }
    }
    // Reached for codes without a row, such as those of a crash.
    char text[64];
    std::snprintf(text, sizeof(text), "it ended with exit code %lu", static_cast<unsigned long>(exitCode));
    return text;
}

}  // namespace care
