#include "shell_dde.h"

#include <windows.h>

#include <cstring>

#include "base/handles.h"

namespace care::test {

namespace {

constexpr char kExtensionKey[] = ".html";
constexpr char kClassKey[] = "CareDepotTest.DdePage";

bool SetDefault(HKEY parent, const char* path, const char* text)
{
    RegKey key;
    return ::RegCreateKeyExA(parent, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.Receive(), nullptr) ==
               ERROR_SUCCESS &&
           ::RegSetValueExA(key.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                            static_cast<DWORD>(std::strlen(text) + 1)) == ERROR_SUCCESS;
}

std::optional<std::string> ReadDefault(HKEY key)
{
    char text[256] = {};
    DWORD size = sizeof(text) - 1;
    DWORD type = 0;
    if (::RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
        type != REG_SZ) {
        return std::nullopt;
    }
    return std::string(text);
}

bool RunningUnderWine()
{
    const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
    return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace

PagesOpenThroughDde::PagesOpenThroughDde()
{
    underWine_ = RunningUnderWine();
    if (!underWine_) {
        return;
    }
    ::RegDeleteTreeA(HKEY_CLASSES_ROOT, kClassKey);  // a crashed run's
    RegKey extension;
    DWORD disposition = 0;
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, kExtensionKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                          extension.Receive(), &disposition) != ERROR_SUCCESS) {
        return;
    }
    changed_ = true;
    previousClass_ = ReadDefault(extension.Get());
    // A class of ours left by a crashed run goes as a key of ours would.
    createdExtensionKey_ = disposition == REG_CREATED_NEW_KEY || previousClass_ == std::string(kClassKey);
    if (createdExtensionKey_) {
        previousClass_.reset();
    }
    const LONG set = ::RegSetValueExA(extension.Get(), nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(kClassKey),
                                      sizeof(kClassKey));
    const std::string open = std::string(kClassKey) + "\\shell\\open";
    ready_ =
        set == ERROR_SUCCESS &&
        SetDefault(HKEY_CLASSES_ROOT, (open + "\\command").c_str(), "care-depot-test-no-such-program.exe \"%1\"") &&
        SetDefault(HKEY_CLASSES_ROOT, (open + "\\ddeexec").c_str(), "[open(\"%1\")]") &&
        SetDefault(HKEY_CLASSES_ROOT, (open + "\\ddeexec\\application").c_str(), "CareDepotTestPages") &&
        SetDefault(HKEY_CLASSES_ROOT, (open + "\\ddeexec\\topic").c_str(), "System");
}

PagesOpenThroughDde::~PagesOpenThroughDde()
{
    if (!changed_) {
        return;
    }
    ::RegDeleteTreeA(HKEY_CLASSES_ROOT, kClassKey);
    if (createdExtensionKey_) {
        ::RegDeleteTreeA(HKEY_CLASSES_ROOT, kExtensionKey);
    } else if (previousClass_) {
        SetDefault(HKEY_CLASSES_ROOT, kExtensionKey, previousClass_->c_str());
    } else {
        RegKey extension;
        if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, kExtensionKey, 0, KEY_SET_VALUE, extension.Receive()) == ERROR_SUCCESS) {
            ::RegDeleteValueA(extension.Get(), nullptr);
        }
    }
}

}  // namespace care::test
