// Backup of a pet: its lasting state written to a readable JSON file, and
// restored from one. Both return the process exit code (0, or 1 after a
// message on stderr).
#pragma once

#include <string>

namespace care {

// Statistics, money and owned counts exactly as the server would load them
// (with the objects' display names: refused without a catalogue), and the
// start date, user details and panel positions as stored. Replaces the file
// atomically: a failed export keeps the previous backup.
int ExportPet(const std::wstring& file);

// Writes back what the file holds, holding the server's single-instance mutex
// throughout so that no server can start in between. Refuses, writing
// nothing, while a server runs, when the file is not a pet backup, or when it
// names an object that the installed catalogue does not have under the same
// name.
int ImportPet(const std::wstring& file);

}  // namespace care
