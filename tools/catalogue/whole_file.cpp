/*
 * Reads whole files and replaces them without exposing a half-written one. ReplaceWholeFile writes
 * the data to a temporary file through WriteAndFlush, then renames it over the target, so a
 * failure before the rename leaves the old file as it was. Both functions return 1 or 0 and
 * explain a failure in error.
 */
#include "catalogue/whole_file.h"

#include <windows.h>

#include <fstream>
#include <iterator>

#include "base/handles.h"

namespace care {

namespace {

std::string DescribeSystemError(DWORD code)
{
    char text[512] = {};
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                                          0, text, sizeof(text), nullptr);
    std::string message(text, length);
    // System messages usually end in a full stop and a line break, which would not suit the end of
    // a one-line error.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                                message.back() == '.')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(code) : message;
}

// The folder part of path, kept with its separator ("C:\out\" from
// "C:\out\x.bin"), or "." for a bare file name.
std::string FolderOf(const std::string& path)
{
    // The colon counts as a separator so that "C:x.bin" gives "C:", the current folder of that
    // drive, and not ".".
    const size_t end = path.find_last_of("/\\:");
    return end == std::string::npos ? std::string(".") : path.substr(0, end + 1);
}

int WriteAndFlush(const char* path, const void* data, size_t size)
{
    // WriteFile takes a 32-bit length, so the cast below would cut a larger size short.
    if (size > MAXDWORD) {
        ::SetLastError(ERROR_FILE_TOO_LARGE);
        return 0;
    }
    KernelHandle file(::CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return 0;
    }
    DWORD written = 0;
    if (!::WriteFile(file.Get(), data, static_cast<DWORD>(size), &written, nullptr) || written != size) {
        return 0;
    }
    return ::FlushFileBuffers(file.Get()) ? 1 : 0;
}

}  // namespace

int ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path + " for reading";
        return 0;
    }
    std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        error = "cannot read " + path;
        return 0;
    }
    bytes = std::move(read);
    return 1;
}

int ReplaceWholeFile(const std::string& path, const void* data, size_t size, std::string& error)
{
    const std::string folder = FolderOf(path);
    char temporary[MAX_PATH];
    // A zero third argument makes Windows pick an unused name and create the file, so the failure
    // paths below delete it. It lies in the target's folder because MoveFileExA, without
    // MOVEFILE_COPY_ALLOWED, cannot move a file to another volume.
    if (::GetTempFileNameA(folder.c_str(), "cat", 0, temporary) == 0) {
        error = "cannot create a temporary file in " + folder + ": " + DescribeSystemError(::GetLastError());
        return 0;
    }
    if (!WriteAndFlush(temporary, data, size)) {
        // Saved before DeleteFileA, which may set an error code of its own.
        const DWORD code = ::GetLastError();
        ::DeleteFileA(temporary);
        error = "cannot write " + std::string(temporary) + ": " + DescribeSystemError(code);
        return 0;
    }
    if (!::MoveFileExA(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = ::GetLastError();
        ::DeleteFileA(temporary);
        error = "cannot replace " + path + ": " + DescribeSystemError(code);
        return 0;
    }
    return 1;
}

}  // namespace care
