// The pet backup file: readable JSON that names its kind and version and
// holds the lasting state. Formatting and the strict reading live here; what
// the registry holds and what the catalogue names is pet_backup's business.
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
    uint64_t startDate = 0;           // FILETIME count
    std::vector<std::pair<const char*, std::string>> user;  // value name, UTF-8 text
    std::vector<BackupPosition> panels;
};

// The file's text, UTF-8.
std::string FormatBackup(const PetBackup& backup);

// Reads text strictly: UTF-8 JSON with no NUL byte and no key given twice, of
// this kind and version, with every field of the state (the eight statistics,
// money, owned) and no field it does not know; each value in the range the
// server reads; a start date not after now (a FILETIME count). Returns 1, or 0
// with the reason in why, worded to follow the file's name ("is not ...").
int ParseBackup(const std::string& text, uint64_t now, PetBackup& backup, std::string& why);

}  // namespace care
