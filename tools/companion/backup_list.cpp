#include "companion/backup_list.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "backup/daily_backup.h"
#include "common/whole_file.h"
#include "common/wide_text.h"
#include "companion/backup_parse.h"
#include "companion/pet_backup.h"
#include "companion/server_link.h"
#include "settings/settings_store.h"

namespace care {

namespace {

constexpr uint64_t kFileTimeDay = 864000000000ULL;  // 100 ns units

// Counts whole days since 1 January 1601, where FILETIME starts: that day is 0 and the next is 1.
// The time of day is left at zero, so two moments on one date get the same number, and month
// lengths and leap years are the system's work: 28 February to 1 March 2024 is 2 days.
uint64_t DayNumber(const SYSTEMTIME& date)
{
    SYSTEMTIME midnight{};
    midnight.wYear = date.wYear;
    midnight.wMonth = date.wMonth;
    midnight.wDay = date.wDay;
    FILETIME time{};
    ::SystemTimeToFileTime(&midnight, &time);
    return ((static_cast<uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime) / kFileTimeDay;
}

std::string DateText(const SYSTEMTIME& date)
{
    // The ten characters of a date such as 2024-03-01 and the NUL fit with room to spare.
    char day[16];
    std::snprintf(day, sizeof(day), "%04u-%02u-%02u", date.wYear, date.wMonth, date.wDay);
    return day;
}

std::string Days(int64_t count) { return std::to_string(count) + (count == 1 ? " day" : " days"); }

// One daily backup, read and checked as import checks it.
struct DailyBackupFile {
    std::string name;
    std::string date;  // YYYY-MM-DD
    int64_t age = 0;   // days before today; below 0: dated in the future
    // The backup field is meant to be used only when this is true; a failed parse gives no
    // complete state.
    bool valid = false;
    std::string problem;  // when not valid: the file's name and what is wrong with it
    PetBackup backup;
};

// Newest first.
std::vector<DailyBackupFile> ReadDailyBackups(const std::string& folder)
{
    const SYSTEMTIME today = BackupToday();
    std::vector<DailyBackupFile> files;
    for (const std::string& name : ListDailyBackups(folder)) {
        DailyBackupFile file;
        SYSTEMTIME date{};
        IsDailyBackupName(name, &date);
        file.name = name;
        file.date = DateText(date);
        file.age = static_cast<int64_t>(DayNumber(today)) - static_cast<int64_t>(DayNumber(date));
        std::string text;
        std::string why;
        if (!ReadWholeFile(folder + name, text, why)) {
            file.problem = name + " cannot be read (" + why + ")";
        } else if (ParseBackup(text, CurrentFileTime(), file.backup, why)) {
            file.valid = true;
        } else {
            file.problem = name + " " + why;
        }
        files.push_back(std::move(file));
    }
    return files;
}

bool IsFuture(const DailyBackupFile& file) { return file.age < 0; }

// The folder, or "" after a message.
std::string BackupsFolder()
{
    const char* localRoot = GetLocalRoot();
    if (localRoot == nullptr) {
        ReportError(kExitFailure, std::string("no backups: LocalRoot is missing or too long under HKCU\\") +
                                      SettingsRootPath() + " (is Care Depot installed?)");
        return "";
    }
    return std::string(localRoot) + kBackupsFolder;
}

}  // namespace

// Prints one line per file. A broken backup is shown with its problem and does not change the exit
// code; only a missing LocalRoot makes the listing fail.
int ListDailyBackupFiles()
{
    const std::string folder = BackupsFolder();
    // BackupsFolder has already printed the reason, so nothing is added here.
    if (folder.empty()) {
        return kExitFailure;
    }
    const std::vector<DailyBackupFile> files = ReadDailyBackups(folder);
    if (files.empty()) {
        std::cout << "no backups in " << ShownName(folder) << " yet: the server writes one a day when it starts\n";
        return kExitOk;
    }
    for (const DailyBackupFile& file : files) {
        std::cout << file.date << "  ";
        if (!file.valid) {
            std::cout << file.problem << "\n";
            continue;
        }
        // The counts are 32-bit; a 64-bit sum leaves room for adding many of them.
        int64_t owned = 0;
        for (const BackupObject& entry : file.backup.owned) {
            owned += entry.count;
        }
        std::cout << "money " << file.backup.money << "  "
                  << (IsFuture(file) ? "dated in the future (in " + Days(-file.age) + ")" : "age " + Days(file.age))
                  << "  owned objects " << owned << "\n";
    }
    // Counts broken files too if their name carries a later date, so the number can exceed the
    // lines above that say "dated in the future".
    const auto future = std::count_if(files.begin(), files.end(), IsFuture);
    if (future > 0) {
        std::cout << future << (future == 1 ? " backup is" : " backups are") << " dated after today ("
                  << DateText(BackupToday()) << "), as when the clock once ran ahead or the files come from "
                  << "another machine: the server neither counts nor deletes them, and import --latest skips them\n";
    }
    return kExitOk;
}

int ImportLatestBackup()
{
    const std::string folder = BackupsFolder();
    if (folder.empty()) {
        return kExitFailure;
    }
    const std::vector<DailyBackupFile> files = ReadDailyBackups(folder);
    if (files.empty()) {
        return ReportError(kExitFailure, "no backups in " + ShownName(folder) + "; nothing was imported");
    }
    const auto latest = std::find_if_not(files.begin(), files.end(), IsFuture);
    if (latest == files.end()) {
        return ReportError(kExitFailure, "every backup in " + ShownName(folder) + " is dated after today (" +
                                             DateText(BackupToday()) +
                                             "), and --latest takes none of those (import "
                                             "one by its path if it is the pet you want); nothing was imported");
    }
    if (!latest->valid) {
        const auto valid = std::find_if(latest, files.end(), [](const DailyBackupFile& file) { return file.valid; });
        return ReportError(kExitFailure, "the newest backup in " + ShownName(folder) +
                                             " cannot be restored: " + latest->problem + "; nothing was imported; " +
                                             (valid == files.end() ? std::string("no older backup is valid either")
                                                                   : "the newest valid one is " + valid->name +
                                                                         " in the same folder: import it by its path"));
    }
    return ImportPet(WideArgument(folder + latest->name));
}

std::vector<DailyBackupFinding> FindDailyBackupProblems()
{
    std::vector<DailyBackupFinding> findings;
    const char* localRoot = GetLocalRoot();
    if (localRoot == nullptr) {
        return findings;
    }
    const std::string folder = std::string(localRoot) + kBackupsFolder;
    const std::string where = " (in " + ShownName(folder) + ")";
    for (const DailyBackupFile& file : ReadDailyBackups(folder)) {
        if (!file.valid) {
            findings.push_back({"daily backup " + file.problem + where,
                                file.age == 0 ? "delete it: the server writes today's backup again at its next start"
                                              : "delete it or move it away: it cannot be restored"});
        } else if (IsFuture(file)) {
            findings.push_back({"daily backup " + file.name + where + " is dated " + Days(-file.age) +
                                    " after today (" + DateText(BackupToday()) +
                                    "): the server neither counts "
                                    "nor deletes it, and import --latest skips it",
                                "if the clock once ran ahead, move it away or delete it; to restore it anyway, "
                                "import it by its path"});
        }
    }
    return findings;
}

}  // namespace care
