// The tools' words for whole-file reads and replacements (the primitives are
// platform/whole_file.h): a message names the file as ShownName does and
// says why with the system's own words. True when it was done; false with a
// message.
#pragma once

#include <cstddef>
#include <string>

#include "platform/whole_file.h"

namespace care {

bool CheckFileName(const std::wstring& path, std::string& error);
bool ReadWholeFile(const std::wstring& path, std::string& bytes, std::string& error);
bool ReplaceWholeFile(const std::wstring& path, const void* data, size_t size, std::string& error);

// The same for a path in the ANSI code page (a narrow command-line argument).
bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);
bool ReplaceWholeFile(const std::string& path, const void* data, size_t size, std::string& error);

}  // namespace care
