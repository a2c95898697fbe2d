#include "backup/daily_backup.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "backup/backup_format.h"
#include "backup/pet_snapshot.h"
#include "base/handles.h"
#include "settings/settings_store.h"
#include "state/pet_state.h"

namespace care {

const char kBackupsFolder[] = "Backups\\";

namespace {

constexpr char kNamePrefix[] = "pet-";
constexpr char kNameSuffix[] = ".json";
constexpr size_t kNameLength = 19;  // pet-YYYY-MM-DD.json

bool gTestDateSet = false;
SYSTEMTIME gTestDate{};

SYSTEMTIME Today()
{
    SYSTEMTIME today{};
    if (gTestDateSet) {
        return gTestDate;
    }
    ::GetLocalTime(&today);
    return today;
}

std::string NameFor(const SYSTEMTIME& date)
{
    char name[32];
    std::snprintf(name, sizeof(name), "%s%04u-%02u-%02u%s", kNamePrefix, date.wYear, date.wMonth, date.wDay,
                  kNameSuffix);
    return name;
}

bool IsRegularFile(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool WriteAndFlush(const char* path, const std::string& text)
{
    KernelHandle file(::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && ::WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size() && ::FlushFileBuffers(file.Get());
}

// A temporary file beside path, renamed over it only once whole.
bool ReplaceAtomically(const std::string& folder, const std::string& path, const std::string& text)
{
    char temporary[MAX_PATH] = {};
    if (::GetTempFileNameA(folder.c_str(), "pet", 0, temporary) == 0) {
        return false;
    }
    if (!WriteAndFlush(temporary, text) ||
        !::MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileA(temporary);
        return false;
    }
    return true;
}

void DeleteOldBackups(const std::string& folder)
{
    const std::vector<std::string> names = ListDailyBackups(folder);
    for (size_t n = kDailyBackupsKept; n < names.size(); ++n) {
        ::DeleteFileA((folder + names[n]).c_str());
    }
}

}  // namespace

bool IsDailyBackupName(const std::string& name, SYSTEMTIME* date)
{
    if (name.size() != kNameLength || name.rfind(kNamePrefix, 0) != 0 ||
        name.compare(kNameLength - 5, 5, kNameSuffix) != 0 || name[8] != '-' || name[11] != '-') {
        return false;
    }
    for (const size_t at : {4, 5, 6, 7, 9, 10, 12, 13}) {
        if (name[at] < '0' || name[at] > '9') {
            return false;
        }
    }
    SYSTEMTIME parsed{};
    parsed.wYear = static_cast<WORD>(std::stoi(name.substr(4, 4)));
    parsed.wMonth = static_cast<WORD>(std::stoi(name.substr(9, 2)));
    parsed.wDay = static_cast<WORD>(std::stoi(name.substr(12, 2)));
    // The system checks the day against the month and the leap years.
    FILETIME check{};
    if (!::SystemTimeToFileTime(&parsed, &check)) {
        return false;
    }
    if (date != nullptr) {
        *date = parsed;
    }
    return true;
}

std::vector<std::string> ListDailyBackups(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    const FindHandle search(::FindFirstFileA((folder + kNamePrefix + "*" + kNameSuffix).c_str(), &found));
    if (!search) {
        return names;
    }
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && IsDailyBackupName(found.cFileName)) {
            names.emplace_back(found.cFileName);
        }
    } while (::FindNextFileA(search.Get(), &found));
    // The date in the name sorts as text.
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

bool WriteDailyBackup()
{
    const char* localRoot = GetLocalRoot();
    if (localRoot == nullptr) {
        return false;
    }
    const std::string folder = std::string(localRoot) + kBackupsFolder;
    const std::string path = folder + NameFor(Today());
    // GetTempFileName needs room for its own name in the folder.
    if (path.size() >= MAX_PATH || folder.size() >= MAX_PATH - 14 || IsRegularFile(path)) {
        return false;
    }
    ::CreateDirectoryA(folder.c_str(), nullptr);
    PetBackup backup;
    SnapshotGaps gaps;
    TakePetSnapshot(CurrentPetState(), backup, gaps);
    if (!ReplaceAtomically(folder, path, FormatBackup(backup))) {
        return false;
    }
    DeleteOldBackups(folder);
    return true;
}

void SetBackupDateForTests(const SYSTEMTIME& today)
{
    gTestDate = today;
    gTestDateSet = true;
}

}  // namespace care
