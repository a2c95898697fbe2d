// The pet backup file: readable JSON that names its kind and version and
// holds the lasting state. This is its one writer, shared by the server's
// daily backups and the companion's export; the companion's import reads it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace care {

constexpr int kBackupStatCount = 8;
// Panel positions are screen coordinates, which the platform keeps within
// 16 bits.
constexpr int32_t kLargestPanelCoordinate = 32767;

// Names the file as a backup of a pet, so that any other JSON is refused.
extern const char kBackupKind[];
constexpr int kBackupVersion = 1;

// The file's fields, in the order they are written.
extern const char kBackupKindField[];
extern const char kBackupVersionField[];
extern const char kBackupStatisticsField[];
extern const char kBackupMoneyField[];
extern const char kBackupOwnedField[];
extern const char kBackupStartDateField[];
extern const char kBackupStartDateTextField[];  // for the reader only; import ignores it
extern const char kBackupUserField[];
extern const char kBackupPanelsField[];

// The user details a backup carries, by their registry value names.
extern const char* const kBackupUserValues[3];

struct BackupObject {
    int32_t object;
    std::string name;  // UTF-8
    int32_t count;
};

struct BackupPosition {
    std::string panel;
    int32_t x;
    int32_t y;
};

struct PetBackup {
    int32_t stats[kBackupStatCount] = {};
    uint32_t money = 0;
    std::vector<BackupObject> owned;  // counts that are not 0, by object number
    bool hasStartDate = false;
    uint64_t startDate = 0;                                 // FILETIME count
    std::vector<std::pair<const char*, std::string>> user;  // value name, UTF-8 text
    std::vector<BackupPosition> panels;
};

// The file's text, UTF-8, indented by two spaces. Text that is not valid
// UTF-8 is written with replacement characters, so the file always parses.
std::string FormatBackup(const PetBackup& backup);

// Whether text is whole as FormatBackup writes it: its head as written,
// every string and bracket closed in order and nothing but space after the
// last, the statistics, money and owned list at the top, valid UTF-8 without
// a NUL byte. A cut or zeroed file never is. It does not judge the values:
// the companion's reader does.
bool IsWholeBackupText(const std::string& text);

}  // namespace care
