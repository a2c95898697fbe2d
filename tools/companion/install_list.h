// The list of what an installation made: every file and folder that
// `install` made, adopted or had Setup place, in the order they came. Its
// first line names it as Care Depot's (format and version); each further line
// is a path relative to the installation folder, folders ending in a
// separator. Uninstall removes exactly these, and only inside the folder, so
// files the user keeps in or around it survive, and a list that is not ours
// (another program's install.log) is never taken at its word.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace care {

// Its name inside the installation folder.
extern const char kInstallListName[];

struct InstallList {
    bool present = false;              // a file of that name is in the folder
    bool ours = false;                 // and its first line names it as Care Depot's list
    std::vector<std::string> entries;  // full paths inside the folder; folders end in '\'
    int refused = 0;                   // lines that named nothing inside the folder
};

// Reads root's list; a missing list, or one that is not ours, leaves entries
// empty and is no failure. root is a full, normalised folder path.
int ReadInstallList(const std::string& root, InstallList& list);
// Writes the list (the entries inside root) through a temporary file that then replaces it.
int WriteInstallList(const std::string& root, const InstallList& list);

bool SamePath(const std::string& one, const std::string& other);
// Whether name is one of names, ignoring case as the file system does.
template <size_t N>
bool IsOneOf(const std::string& name, const char* const (&names)[N])
{
    for (const char* each : names) {
        if (SamePath(name, each)) {
            return true;
        }
    }
    return false;
}
bool IsListed(const InstallList& list, const std::string& path);
// Adds path unless it is listed already.
void AddToList(InstallList& list, const std::string& path);
// Removes path's entry, if it has one.
void RemoveFromList(InstallList& list, const std::string& path);
// Whether path lies strictly inside root (root itself is not inside).
bool IsInside(const std::string& root, const std::string& path);

// The full path of a relative entry of root's list, or "" when the entry
// could reach outside root: an absolute path, a drive, "." or "..", a
// character no file name may hold, or a name the system would change.
std::string EntryPath(const std::string& root, const std::string& relative);

}  // namespace care
