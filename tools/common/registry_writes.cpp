#include "common/registry_writes.h"

#include "common/tool_messages.h"
#include "platform/win32_error.h"
#include "settings/settings_store.h"

namespace care {

namespace {

// True when the registry did it; otherwise says what failed and why.
bool CheckRegistryResult(LONG result, const std::string& what)
{
    if (result != ERROR_SUCCESS) {
        Fail(what + ": " + DescribeError(static_cast<DWORD>(result)));
        return false;
    }
    return true;
}

}  // namespace

std::string SettingsKeyName() { return std::string("HKCU\\") + SettingsRootPath(); }

bool WriteRegistryValue(HKEY key, const std::string& where, const char* name, DWORD type, const void* data, size_t size)
{
    return CheckRegistryResult(
        ::RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)),
        "cannot write " + where + "\\" + name);
}

bool WriteRegistryNumber(HKEY key, const std::string& where, const char* name, uint32_t number)
{
    return WriteRegistryValue(key, where, name, REG_DWORD, &number, sizeof(number));
}

bool WriteRegistryText(HKEY key, const std::string& where, const char* name, const std::string& text)
{
    return WriteRegistryValue(key, where, name, REG_SZ, text.c_str(), text.size() + 1);
}

bool WriteRegistryWideText(HKEY key, const std::string& where, const char* name, const std::wstring& text)
{
    // Value names are ASCII.
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    return CheckRegistryResult(
        ::RegSetValueExW(key, wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                         static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
        "cannot write " + where + "\\" + name);
}

bool WriteRegistryTextList(HKEY key, const std::string& where, const char* name, const std::vector<std::string>& texts)
{
    std::string packed;
    for (const std::string& text : texts) {
        packed += text;
        packed += '\0';
    }
    packed += '\0';
    return WriteRegistryValue(key, where, name, REG_MULTI_SZ, packed.data(), packed.size());
}

bool CreateRegistryKey(HKEY parent, const std::string& path, const std::string& where, RegKey& key)
{
    const LONG result =
        ::RegCreateKeyExA(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr, key.Receive(), nullptr);
    if (result != ERROR_SUCCESS) {
        key.Release();
    }
    return CheckRegistryResult(result, "cannot create " + where);
}

}  // namespace care
