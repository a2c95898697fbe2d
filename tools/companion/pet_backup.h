// Backup of a pet: its lasting state written to a readable JSON file, and
// restored from one. Both return the process exit code (0, or 1 after a
// message on stderr).
#pragma once

#include <string>

namespace care {

// Statistics, money, owned counts (with the objects' display names), start
// date, user details and panel positions, as stored. A value the registry
// does not hold is left out of the file.
int ExportPet(const std::string& file);

// Writes back what the file holds. Refuses, writing nothing, while a server
// runs, when the file is not a pet backup, or when it names an object that the
// installed catalogue does not have under the same name.
int ImportPet(const std::string& file);

}  // namespace care
