// The server's daily backups as the companion shows, restores and checks
// them. A backup dated after today (a clock that once ran ahead, files from
// another machine) is listed as such, never taken as the latest. The first
// two return the process exit code (0, or 1 after a message on stderr).
#pragma once

#include <string>
#include <vector>

namespace care {

// One line a backup, newest first: its date, money, age in days (or how far
// in the future it is dated) and the number of objects owned; a file that is
// no backup says why.
int ListDailyBackupFiles();

// Imports the newest daily backup dated on or before today, with every
// refusal of import. When that one is not a valid backup, imports nothing
// and names the newest valid one.
int ImportLatestBackup();

// What `doctor` says of the daily backups: each one that is not a valid
// backup, and each dated after today. None when LocalRoot cannot be read
// (said with the settings).
struct DailyBackupFinding {
    std::string what;
    std::string todo;
};
std::vector<DailyBackupFinding> FindDailyBackupProblems();

}  // namespace care
