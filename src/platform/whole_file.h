// Whole files, read at once and replaced atomically, by wide paths (the
// tools take paths in any script) or by ANSI ones (the server's).
//
// Like every primitive of this folder they return true when it was done;
// on failure *failure, when given, says which step failed and the system's
// error, and a file that was there is kept as it was.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

#include "platform/win32_error.h"

namespace care {

enum class FileFault {
    kNone,
    kDevice,      // the path names a device (COM1, NUL, CON...)
    kFolder,      // the path names an existing folder
    kOpen,        // it cannot be opened (missing, refused, a path that does not convert)
    kNotRegular,  // it opened as something other than a file on disk
    kTooLarge,    // larger than the reader allowed
    kRead,
    kTemporary,  // no temporary file could be made beside it
    kWrite,      // writing or flushing the temporary file failed
    kReplace,    // the rename over the file failed
    kAbandoned,  // the caller's stop came before the rename
};

struct FileFailure {
    FileFault fault = FileFault::kNone;
    Win32Error error;
};

// Refuses at once a path that names a device or an existing folder, so
// nothing waits on a port or a pipe.
bool CheckFileName(const std::wstring& path, FileFailure* failure = nullptr);

// Reads a regular file in binary mode; anything else is refused before it is
// read, and so is a file larger than limit bytes.
bool ReadWholeFile(const std::wstring& path, std::string& bytes, FileFailure* failure = nullptr,
                   uint64_t limit = UINT64_MAX);
bool ReadWholeFile(const std::string& ansiPath, std::string& bytes, FileFailure* failure = nullptr,
                   uint64_t limit = UINT64_MAX);

// The one writer of whole files: writes a temporary file in the same folder,
// flushes it and renames it over path, so a failed write never leaves a half
// file and keeps whatever path held before. What CheckFileName refuses is
// refused. A stop requested before the rename abandons the write.
bool ReplaceWholeFile(const std::wstring& path, std::string_view bytes, FileFailure* failure = nullptr,
                      std::stop_token stop = {});
bool ReplaceWholeFile(const std::string& ansiPath, std::string_view bytes, FileFailure* failure = nullptr,
                      std::stop_token stop = {});

// The folder part of path, kept with its separator ("C:\out\" from
// "C:\out\x.bin"), or "." for a bare file name.
std::wstring FolderOf(const std::wstring& path);

// Whether an ANSI path names an existing folder, or an existing file.
bool IsFolder(const std::string& path);
bool IsFile(const std::string& path);

}  // namespace care
