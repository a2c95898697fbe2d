// Registry writes for the tools: each says what it could not write, naming
// the key as where and the value, with the system's words for why.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/handles.h"

namespace care {

// The settings key as messages name it: "HKCU\" and its path.
std::string SettingsKeyName();

// Each returns true, or false after its message.
bool WriteRegistryValue(HKEY key, const std::string& where, const char* name, DWORD type, const void* data,
                        size_t size);
bool WriteRegistryNumber(HKEY key, const std::string& where, const char* name, uint32_t number);
// Text in the ANSI code page, as the server reads it.
bool WriteRegistryText(HKEY key, const std::string& where, const char* name, const std::string& text);
bool WriteRegistryWideText(HKEY key, const std::string& where, const char* name, const std::wstring& text);
bool WriteRegistryTextList(HKEY key, const std::string& where, const char* name, const std::vector<std::string>& texts);

// Creates (or opens) parent\path for reading and writing values and making
// subkeys; where names it in the message.
bool CreateRegistryKey(HKEY parent, const std::string& path, const std::string& where, RegKey& key);

}  // namespace care
