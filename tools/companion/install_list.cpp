#include "companion/install_list.h"

#include <windows.h>

#include <fstream>

#include "common/whole_file.h"
#include "companion/server_link.h"

namespace care {

const char kInstallListName[] = "install.log";

namespace {

std::string ListPath(const std::string& root) { return root + "\\" + kInstallListName; }

bool StartsWithNoCase(const std::string& text, const std::string& start)
{
    return text.size() >= start.size() &&
           ::CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text.c_str(), static_cast<int>(start.size()),
                            start.c_str(), static_cast<int>(start.size())) == CSTR_EQUAL;
}

}  // namespace

int ReadInstallList(const std::string& root, InstallList& list)
{
    list = {};
    const std::string path = ListPath(root);
    if (::GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        return kExitOk;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return Complain(kExitFailure, "cannot open the installation's list " + path);
    }
    list.present = true;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) {
            line.pop_back();
        }
        if (!line.empty()) {
            AddToList(list, line);
        }
    }
    if (in.bad()) {
        return Complain(kExitFailure, "cannot read the installation's list " + path);
    }
    return kExitOk;
}

int WriteInstallList(const std::string& root, const InstallList& list)
{
    std::string text;
    for (const std::string& entry : list.entries) {
        text += entry + "\r\n";
    }
    std::string error;
    if (ReplaceWholeFile(ListPath(root), text.data(), text.size(), error) == 0) {
        return Complain(kExitFailure, error);
    }
    return kExitOk;
}

bool SamePath(const std::string& one, const std::string& other)
{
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
    if (!IsListed(list, path)) {
        list.entries.push_back(path);
    }
}

bool IsInside(const std::string& root, const std::string& path)
{
    return StartsWithNoCase(path, root + "\\");
}

}  // namespace care
