// What Setup and the companion may do with a folder, decided before anything
// is written: whether the programs can use it at all, and whether what it
// holds is an earlier Care Depot installation, what such an installation
// leaves behind, or somebody else's files. Only what can be verified counts
// as ours: our own list, our programs by their version resource, files byte
// for byte as we ship them; never the word of another program's file.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace care {

// Exit codes of install and uninstall beyond kExitOk and kExitFailure.
constexpr int kExitFolderForeign = 3;   // the folder holds files that are not Care Depot's
constexpr int kExitFolderUnusable = 4;  // the folder cannot hold an installation (or a file of ours is not ours)

// The full, normalised form of a folder that an installation may use, into
// full: an absolute path on an existing local drive, in the ANSI code page,
// naming no device and holding no character the system would drop, not a
// drive's root, a file, or one of the system's own folders. Returns kExitOk,
// or kExitFolderUnusable after saying why.
int ResolveInstallFolder(const std::string& given, std::string& full);

enum class FolderHolds {
    kNothing,       // absent or empty
    kInstallation,  // our list, or a program of ours
    kLeftovers,     // only what an installation leaves behind: the page folder, Backups, the user's photos
    kOtherFiles,    // anything else
};

// What the folder (a result of ResolveInstallFolder) holds; what is not ours
// is named in *example.
FolderHolds JudgeFolder(const std::string& root, std::string* example);

// Whether the file is a program of ours: its version resource names our
// product and maker, or it is one of the earlier release's, byte for byte.
bool IsOurProgram(const std::string& path);

// A folder's entries that match pattern, but "." and "..".
std::vector<WIN32_FIND_DATAA> FolderEntries(const std::string& folder, const char* pattern = "*");

// Whether two files hold the same bytes.
bool SameContent(const std::string& one, const std::string& other);

}  // namespace care
