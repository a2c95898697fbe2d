#include "companion/install_list.h"

#include <windows.h>

#include <fstream>

#include "care_version.h"
#include "common/whole_file.h"
#include "companion/server_link.h"

namespace care {

const char kInstallListName[] = "install.log";

namespace {

// What the first line starts with; the version that wrote it follows.
constexpr char kListHeader[] = "Care Depot install.log, format 2";

std::string ListPath(const std::string& root) { return root + "\\" + kInstallListName; }

// The size test comes first because the comparison reads start.size() characters from both.
bool StartsWithNoCase(const std::string& text, const std::string& start)
{
    return text.size() >= start.size() &&
           ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text.c_str(), static_cast<int>(start.size()),
                            start.c_str(), static_cast<int>(start.size())) == CSTR_EQUAL;
}

// Refusing separators and ".." keeps a listed name from leading out of its folder.
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name.back() == '.' || name.back() == ' ') {
        return false;
    }
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || std::string("<>:\"/\\|?*").find(c) != std::string::npos) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Returns "" for a line that does not name something inside root. A trailing backslash marks a
// folder; it is set aside for the checks and put back, so "Photos\" under C:\Pets gives
// "C:\Pets\Photos\".
std::string EntryPath(const std::string& root, const std::string& relative)
{
    const bool folder = !relative.empty() && relative.back() == '\\';
    const std::string names = folder ? relative.substr(0, relative.size() - 1) : relative;
    size_t start = 0;
    // The body runs at least once, so an empty line's single empty name is refused too.
    do {
        const size_t end = names.find('\\', start);
        if (!IsPlainName(names.substr(start, end == std::string::npos ? std::string::npos : end - start))) {
            return {};
        }
        start = end == std::string::npos ? end : end + 1;
    } while (start != std::string::npos);
    const std::string path = root + "\\" + names;
    // The system's own reading of the path must be the same path inside root:
    // a device name, for one, reads as \\.\NAME.
    char full[MAX_PATH] = {};
    const DWORD length = ::GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr);
    if (length == 0 || length >= sizeof(full) || !SamePath(full, path) || !IsInside(root, full)) {
        return {};
    }
    return folder ? path + "\\" : path;
}

int ReadInstallList(const std::string& root, InstallList& list)
{
    list = {};
    const std::string path = ListPath(root);
    if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return kExitOk;
    }
    list.present = true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return ReportError(kExitFailure, "cannot open the installation's list " + path);
    }
    std::string line;
    std::getline(in, line);
    if (!StartsWithNoCase(line, kListHeader)) {
        return kExitOk;  // not ours: nothing in it is taken at its word
    }
    list.ours = true;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.pop_back();
        }
        if (line.empty()) {
            continue;
        }
        if (const std::string entry = EntryPath(root, line); !entry.empty()) {
            AddToList(list, entry);
        } else {
            ++list.refused;
        }
    }
    if (in.bad()) {
        return ReportError(kExitFailure, "cannot read the installation's list " + path);
    }
    return kExitOk;
}

int WriteInstallList(const std::string& root, const InstallList& list)
{
    std::string text = std::string(kListHeader) + ", written by " + CARE_VERSION + "\r\n";
    for (const std::string& entry : list.entries) {
        if (IsInside(root, entry)) {
            text += entry.substr(root.size() + 1) + "\r\n";
        }
    }
    std::string error;
    if (!ReplaceWholeFile(ListPath(root), text.data(), text.size(), error)) {
        return ReportError(kExitFailure, error);
    }
    return kExitOk;
}

bool SamePath(const std::string& one, const std::string& other)
{
    // With equal lengths the prefix test covers the whole text. A trailing backslash therefore
    // counts as a difference.
    return one.size() == other.size() && StartsWithNoCase(one, other);
}

bool IsListed(const InstallList& list, const std::string& path)
{
    for (const std::string& entry : list.entries) {
        if (SamePath(entry, path)) {
            return true;
        }
    }
    return false;
}

void AddToList(InstallList& list, const std::string& path)
{
    // Paths differing only in case count as one, and the first spelling stays.
    if (!IsListed(list, path)) {
        list.entries.push_back(path);
    }
}

void RemoveFromList(InstallList& list, const std::string& path)
{
    std::erase_if(list.entries, [&](const std::string& entry) { return SamePath(entry, path); });
}

bool IsInside(const std::string& root, const std::string& path)
{
    // The added backslash keeps "C:\PetsOld" from counting as inside "C:\Pets". The root itself is
    // not inside, with or without a trailing backslash.
    return path.size() > root.size() + 1 && StartsWithNoCase(path, root + "\\");
}

}  // namespace care
