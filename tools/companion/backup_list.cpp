#include "companion/backup_list.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>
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

// The folder, or "" after a message.
std::string BackupsFolder()
{
    const char* localRoot = GetLocalRoot();
    if (localRoot == nullptr) {
        Complain(kExitFailure, std::string("no backups: LocalRoot is missing or too long under HKCU\\") +
                                   SettingsRootPath() + " (is Care Depot installed?)");
        return "";
    }
    return std::string(localRoot) + kBackupsFolder;
}

}  // namespace

int ListDailyBackupFiles()
{
    const std::string folder = BackupsFolder();
    if (folder.empty()) {
        return kExitFailure;
    }
    const std::vector<std::string> names = ListDailyBackups(folder);
    if (names.empty()) {
        std::cout << "no backups in " << ShownName(folder) << " yet: the server writes one a day when it starts\n";
        return kExitOk;
    }
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    for (const std::string& name : names) {
        SYSTEMTIME date{};
        IsDailyBackupName(name, &date);
        char day[16];
        std::snprintf(day, sizeof(day), "%04u-%02u-%02u", date.wYear, date.wMonth, date.wDay);
        const int64_t age = static_cast<int64_t>(DayNumber(now)) - static_cast<int64_t>(DayNumber(date));
        std::string text;
        std::string why;
        PetBackup backup;
        std::cout << day << "  ";
        if (!ReadWholeFile(folder + name, text, why)) {
            std::cout << why << "\n";
            continue;
        }
        if (!ParseBackup(text, CurrentFileTime(), backup, why)) {
            std::cout << name << " " << why << "\n";
            continue;
        }
        int64_t owned = 0;
        for (const BackupObject& entry : backup.owned) {
            owned += entry.count;
        }
        std::cout << "money " << backup.money << "  age " << age << (age == 1 ? " day" : " days") << "  owned objects "
                  << owned << "\n";
    }
    return kExitOk;
}

int ImportLatestBackup()
{
    const std::string folder = BackupsFolder();
    if (folder.empty()) {
        return kExitFailure;
    }
    const std::vector<std::string> names = ListDailyBackups(folder);
    if (names.empty()) {
        return Complain(kExitFailure, "no backups in " + ShownName(folder) + "; nothing was imported");
    }
    return ImportPet(WideArgument(folder + names.front()));
}

}  // namespace care
