// The server's daily backups as the companion shows and restores them. Both
// return the process exit code (0, or 1 after a message on stderr).
#pragma once

namespace care {

// One line a backup, newest first: its date, money, age in days and the
// number of objects owned; a file that is no backup says why.
int ListDailyBackupFiles();

// Imports the newest daily backup, with every refusal of import.
int ImportLatestBackup();

}  // namespace care
