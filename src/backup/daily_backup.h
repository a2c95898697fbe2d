// The server's daily backup of the pet: LocalRoot + "Backups\pet-YYYY-MM-DD.json"
// in the companion's export format, one for each calendar day (local time)
// the server runs on; the newest seven dated on or before today are kept.
//
// The server's thread takes the snapshot; a worker thread does the file work
// (check, write, flush, rename, prune), so no request waits for the disk.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace care {

constexpr int kDailyBackupsKept = 7;
extern const char kBackupsFolder[];  // below LocalRoot, with its separator

// On the server's thread, with the catalogue and the pet state loaded.
// Unless today's backup was made or found whole in this run, or its write
// already failed twice in this run, or the worker is still busy: takes the
// snapshot and hands the file work to the worker, then returns. The worker
// keeps a whole backup of today as it is (a cut or invalid one is written
// again), writes atomically (a temporary file in the same folder, then a
// rename), then deletes the oldest backups dated on or before today beyond
// seven; a backup dated after today is never counted or deleted. Silent: a
// failure leaves every existing backup as it was.
void StartDailyBackup();

// Waits for the worker's file work to end (shut-down: the write is finished
// before the process ends).
void FinishDailyBackup();

// Stops the worker before its next file step (its temporary file removed),
// waits for it, and starts no more: after it returns nothing is written.
void AbandonDailyBackup();

// The backup writes the worker began in this process (for the test build).
uint32_t DailyBackupWrites();

// "pet-YYYY-MM-DD.json" with a real date: the only names the server writes
// and the only ones it deletes. Fills the date when it is one.
bool IsDailyBackupName(const std::string& name, SYSTEMTIME* date = nullptr);

// The backup name of that date.
std::string DailyBackupName(const SYSTEMTIME& date);

// The names of the backups in folder (with its separator), newest first.
// A name sorts as its date, so one dated after today compares greater than
// DailyBackupName(BackupToday()).
std::vector<std::string> ListDailyBackups(const std::string& folder);

// Today as the backups count days: the local date.
SYSTEMTIME BackupToday();

// Test-only: where the test builds take today from; a source that answers
// false leaves the local date. The shipped programs never call it.
using BackupDateSource = bool (*)(SYSTEMTIME* today);
void SetBackupDateSourceForTests(BackupDateSource source);

}  // namespace care
