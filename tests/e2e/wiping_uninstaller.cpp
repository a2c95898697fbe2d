// Stands in for an uninstaller of an earlier release that knows no way to
// keep the pet: whatever it is asked, it deletes the pet's registry key and
// every file in its own folder. Setup must never run it; if it does, the
// pet and the owner's photos are gone, which the installer test sees.
#include <windows.h>

#include <string>

#include "base/handles.h"

namespace {

void DeleteBelow(const std::wstring& folder)
{
    WIN32_FIND_DATAW found{};
    const care::FindHandle search(::FindFirstFileW((folder + L"\\*").c_str(), &found));
    if (!search) {
        return;
    }
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") {
            continue;
        }
        const std::wstring path = folder + L"\\" + name;
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            DeleteBelow(path);
            ::RemoveDirectoryW(path.c_str());
        } else {
            ::DeleteFileW(path.c_str());  // itself included: Windows refuses, Wine may not
        }
    } while (::FindNextFileW(search.Get(), &found));
}

}  // namespace

int main()
{
    ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tinker Marsh Works\\Cuddlebug");
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Tinker Marsh Works\\Cuddlebug");
    wchar_t program[MAX_PATH] = {};
    const DWORD length = ::GetModuleFileNameW(nullptr, program, MAX_PATH);
    std::wstring folder(program, length);
    folder.resize(folder.find_last_of(L'\\'));
    DeleteBelow(folder);
    return 0;
}
