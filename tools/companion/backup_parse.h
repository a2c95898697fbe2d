// Reading a pet backup file strictly: what import trusts. The format and its
// one writer live in backup/backup_format.
#pragma once

#include <cstdint>
#include <string>

#include "backup/backup_format.h"

namespace care {

// Reads text strictly: UTF-8 JSON with no NUL byte and no key given twice, of
// this kind and version, with every field of the state (the eight statistics,
// money, owned) and no field it does not know; each value in the range the
// server reads; a start date not after now (a FILETIME count). True, or false
// with the reason in why, worded to follow the file's name ("is not ...").
bool ParseBackup(const std::string& text, uint64_t now, PetBackup& backup, std::string& why);

}  // namespace care
