// Whole-file reads and replacements for the tools' inputs and outputs, by
// wide paths. Messages name the file as ShownName does and say why with the
// system's own words.
#pragma once

#include <cstddef>
#include <string>

namespace care {

// Refuses at once a path that names a device (COM1, NUL, CON...) or an
// existing folder, so nothing waits on a port or a pipe. Returns 1, or 0
// with a message.
int CheckFileName(const std::wstring& path, std::string& error);

// Reads a regular file in binary mode. Anything but a regular file is refused
// before it is read. Returns 1, or 0 with a message.
int ReadWholeFile(const std::wstring& path, std::string& bytes, std::string& error);

// The one writer of whole files: writes a temporary file in the same folder,
// flushes it and renames it over path, so a failed write never leaves a half
// file and keeps whatever path held before. What CheckFileName refuses is
// refused. Returns 1, or 0 with a message.
int ReplaceWholeFile(const std::wstring& path, const void* data, size_t size, std::string& error);

// Whether an ANSI path names an existing folder, or an existing file.
bool IsFolder(const std::string& path);
bool IsFile(const std::string& path);

// The same for a path in the ANSI code page (a narrow command-line argument).
int ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);
int ReplaceWholeFile(const std::string& path, const void* data, size_t size, std::string& error);

}  // namespace care
