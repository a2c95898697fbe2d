// The list of what an installation created: every file and folder that
// `install` made (or will have Setup place), one full path a line, folders
// ending in a separator, in the order they were made. Uninstall removes
// exactly these, so files the user keeps in or around the folder survive.
#pragma once

#include <string>
#include <vector>

namespace care {

// Its name inside the installation folder.
extern const char kInstallListName[];

struct InstallList {
    bool present = false;              // false: no list (none yet, or an installation older than the list)
    std::vector<std::string> entries;  // full paths; folders end in '\'
};

// Reads root's list. A missing list leaves present false and is no failure.
int ReadInstallList(const std::string& root, InstallList& list);
// Writes the list through a temporary file that then replaces it.
int WriteInstallList(const std::string& root, const InstallList& list);

bool SamePath(const std::string& one, const std::string& other);
bool IsListed(const InstallList& list, const std::string& path);
// Adds path unless it is listed already.
void AddToList(InstallList& list, const std::string& path);
// Whether path lies inside root (or is root itself, as a folder entry).
bool IsInside(const std::string& root, const std::string& path);

}  // namespace care
