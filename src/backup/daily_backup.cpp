#include "backup/daily_backup.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <functional>
#include <stop_token>
#include <thread>
#include <utility>

#include "backup/backup_format.h"
#include "backup/pet_snapshot.h"
#include "base/handles.h"
#include "platform/whole_file.h"
#include "settings/settings_store.h"
#include "state/pet_state.h"

namespace care {

const char kBackupsFolder[] = "Backups\\";

namespace {

constexpr char kNamePrefix[] = "pet-";
constexpr char kNameSuffix[] = ".json";
constexpr size_t kNameLength = 19;  // pet-YYYY-MM-DD.json
// GetTempFileName needs room for its own name in the folder.
constexpr size_t kTemporaryNameLength = 14;
// A day's backup is written, and if that fails tried once more, in one run:
// a folder that refuses it costs no more than that.
constexpr int kWritesADay = 2;
// Far beyond a backup of 500 objects with their names: a larger file is not
// one the server wrote.
constexpr uint64_t kLargestBackupBytes = 16 << 20;

enum class FileWork { kNone, kWritten, kFoundWhole, kFailed, kAbandoned };

// The worker and what the server's thread knows of it. The worker touches
// only what it was handed, its outcome, and the two atomics; the server's
// thread reads the outcome only after joining it.
struct DailyBackups {
    BackupDateSource dateSource = nullptr;
    std::jthread worker;
    std::atomic<bool> working{false};
    std::atomic<uint32_t> writes{0};
    FileWork outcome = FileWork::kNone;  // of the worker's day
    std::string day;                     // the backup name the worker was last given
    int failures = 0;                    // failed writes of that day in this run
    std::string doneDay;                 // the backup name written or found whole in this run
    bool abandoned = false;
};

DailyBackups gBackups;

// A regular file no larger than a backup can be, holding one whole.
bool IsWholeBackupFile(const std::string& path)
{
    std::string text;
    return ReadWholeFile(path, text, nullptr, kLargestBackupBytes) && !text.empty() && IsWholeBackupText(text);
}

// Keeps the newest seven dated on or before today, today's among them. A
// name dated after today (a clock that once ran ahead, files from another
// machine) is neither counted nor deleted, so it never pushes today's out.
void DeleteOldBackups(const std::string& folder, const std::string& today)
{
    int kept = 0;
    for (const std::string& name : ListDailyBackups(folder)) {
        if (name > today) {
            continue;
        }
        if (++kept > kDailyBackupsKept) {
            ::DeleteFileA((folder + name).c_str());
        }
    }
}

FileWork WriteBackup(const std::stop_token& stop, const std::string& folder, const std::string& name,
                     const PetBackup& backup)
{
    const std::string path = folder + name;
    ::CreateDirectoryA(folder.c_str(), nullptr);
    if (IsWholeBackupFile(path)) {
        return FileWork::kFoundWhole;
    }
    if (stop.stop_requested()) {
        return FileWork::kAbandoned;
    }
    ++gBackups.writes;
    if (!ReplaceWholeFile(path, FormatBackup(backup), nullptr, stop)) {
        return stop.stop_requested() ? FileWork::kAbandoned : FileWork::kFailed;
    }
    if (!stop.stop_requested()) {
        DeleteOldBackups(folder, name);
    }
    return FileWork::kWritten;
}

void RunWorker(std::stop_token stop, std::string folder, std::string name, PetBackup backup)
{
    gBackups.outcome = WriteBackup(stop, folder, name, backup);
    gBackups.working = false;
}

// Joins a worker that has been started, and takes in what it did.
void CollectWorker()
{
    if (!gBackups.worker.joinable()) {
        return;
    }
    gBackups.worker.join();
    if (gBackups.outcome == FileWork::kWritten || gBackups.outcome == FileWork::kFoundWhole) {
        gBackups.doneDay = gBackups.day;
    } else if (gBackups.outcome == FileWork::kFailed) {
        ++gBackups.failures;
    }
    gBackups.outcome = FileWork::kNone;
}

}  // namespace

void StartDailyBackup()
{
    // A busy worker is left alone: the next save asks again.
    if (gBackups.abandoned || gBackups.working) {
        return;
    }
    CollectWorker();
    const std::string name = DailyBackupName(BackupToday());
    if (name == gBackups.doneDay) {
        return;
    }
    if (name != gBackups.day) {
        gBackups.day = name;
        gBackups.failures = 0;
    }
    const char* localRoot = GetLocalRoot();
    if (gBackups.failures >= kWritesADay || localRoot == nullptr) {
        return;
    }
    std::string folder = std::string(localRoot) + kBackupsFolder;
    if (folder.size() + name.size() >= MAX_PATH || folder.size() >= MAX_PATH - kTemporaryNameLength) {
        gBackups.failures = kWritesADay;  // it never fits
        return;
    }
    PetBackup backup;
    SnapshotGaps gaps;
    TakePetSnapshot(CurrentPetState(), backup, gaps);
    gBackups.working = true;
    try {
        gBackups.worker = std::jthread(RunWorker, std::move(folder), name, std::move(backup));
    } catch (const std::exception&) {
        gBackups.working = false;  // no thread to be had: the next save asks again
    }
}

void FinishDailyBackup() { CollectWorker(); }

void AbandonDailyBackup()
{
    gBackups.abandoned = true;
    gBackups.worker.request_stop();
    CollectWorker();
}

uint32_t DailyBackupWrites() { return gBackups.writes; }

std::string DailyBackupName(const SYSTEMTIME& date)
{
    char name[32];
    std::snprintf(name, sizeof(name), "%s%04u-%02u-%02u%s", kNamePrefix, date.wYear, date.wMonth, date.wDay,
                  kNameSuffix);
    return name;
}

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

SYSTEMTIME BackupToday()
{
    SYSTEMTIME today{};
    if (gBackups.dateSource == nullptr || !gBackups.dateSource(&today)) {
        ::GetLocalTime(&today);
    }
    return today;
}

void SetBackupDateSourceForTests(BackupDateSource source) { gBackups.dateSource = source; }

}  // namespace care
