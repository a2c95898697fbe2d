// The server's daily backup of the pet: LocalRoot + "Backups\pet-YYYY-MM-DD.json"
// in the companion's export format, at most one a calendar day (local time),
// the newest seven kept.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace care {

constexpr int kDailyBackupsKept = 7;
extern const char kBackupsFolder[];  // below LocalRoot, with its separator

// Writes today's backup unless it exists; needs the catalogue and the pet
// state loaded. Atomic (a temporary file in the same folder, then a
// rename), then deletes the oldest backups beyond seven. Silent: a failure
// leaves every existing backup as it was. Returns whether it wrote one.
bool WriteDailyBackup();

// "pet-YYYY-MM-DD.json" with a real date: the only names the server writes
// and the only ones it deletes. Fills the date when it is one.
bool IsDailyBackupName(const std::string& name, SYSTEMTIME* date = nullptr);

// The names of the backups in folder (with its separator), newest first.
std::vector<std::string> ListDailyBackups(const std::string& folder);

// Test-only: the date the server takes for today. The shipped program never
// calls it.
void SetBackupDateForTests(const SYSTEMTIME& today);

}  // namespace care
