/*
 * Writes registry values and creates keys, turning each system result into an exit code. The typed
 * writers differ only in how they lay out the bytes; except for the wide one, they go through
 * WriteRegistryValue, and every value write ends in Outcome, which prints the message on failure.
 * The caller keeps ownership of the key it passes in.
 */
#include "common/registry_writes.h"

#include "common/system_error.h"
#include "common/tool_messages.h"
#include "settings/settings_store.h"

namespace care {

namespace {

// The registry functions return their error code directly, so it comes from result and not from
// GetLastError.
int Outcome(LONG result, const std::string& where, const char* name)
{
    if (result != ERROR_SUCCESS) {
        return Fail("cannot write " + where + "\\" + name + ": " + DescribeError(static_cast<DWORD>(result)));
    }
    return kExitOk;
}

}  // namespace

std::string SettingsKeyName() { return std::string("HKCU\\") + SettingsRootPath(); }

int WriteRegistryValue(HKEY key, const std::string& where, const char* name, DWORD type, const void* data,
                       size_t size)
{
    return Outcome(::RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size)),
                   where, name);
}

int WriteRegistryNumber(HKEY key, const std::string& where, const char* name, uint32_t number)
{
    return WriteRegistryValue(key, where, name, REG_DWORD, &number, sizeof(number));
}

int WriteRegistryText(HKEY key, const std::string& where, const char* name, const std::string& text)
{
    // The size of a REG_SZ value includes its closing NUL: "abc" is written as 4 bytes.
    return WriteRegistryValue(key, where, name, REG_SZ, text.c_str(), text.size() + 1);
}

int WriteRegistryWideText(HKEY key, const std::string& where, const char* name, const std::wstring& text)
{
    // Value names are ASCII.
    const std::wstring wideName(name, name + std::char_traits<char>::length(name));
    // The size is in bytes, not characters, and again counts the NUL: "abc" takes (3 + 1) * 2 = 8
    // bytes.
    return Outcome(::RegSetValueExW(key, wideName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))),
                   where, name);
}

// Packs the list as REG_MULTI_SZ wants it, each text closed by a NUL and one more NUL after the
// last: "a" and "bc" become a, NUL, b, c, NUL, NUL, 6 bytes.
int WriteRegistryTextList(HKEY key, const std::string& where, const char* name, const std::vector<std::string>& texts)
{
    std::string packed;
    for (const std::string& text : texts) {
        packed += text;
        packed += '\0';
    }
    packed += '\0';
    return WriteRegistryValue(key, where, name, REG_MULTI_SZ, packed.data(), packed.size());
}

int CreateRegistryKey(HKEY parent, const std::string& path, const std::string& where, RegKey& key)
{
    const LONG result = ::RegCreateKeyExA(parent, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                          KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY, nullptr,
                                          key.Receive(), nullptr);
    if (result != ERROR_SUCCESS) {
        key.Release();
        return Fail("cannot create " + where + ": " + DescribeError(static_cast<DWORD>(result)));
    }
    return kExitOk;
}

}  // namespace care
