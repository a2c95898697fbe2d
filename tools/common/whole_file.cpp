/*
 * Reads and replaces whole files and explains each refusal in words. Both directions first pass
 * the path through CheckFileName, then work in chunks on a handle that closes itself. A
 * replacement goes through a temporary file: create it beside the target, write, flush, then
 * rename, and delete it if the write or the rename fails. The narrow overloads only widen their
 * path and hand over to the wide ones.
 */
#include "common/whole_file.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "base/handles.h"
#include "common/system_error.h"
#include "common/wide_text.h"

namespace care {

namespace {

// 1 MiB. It bounds each system call, whose length is a DWORD, while the file size is a size_t.
constexpr DWORD kChunk = 1 << 20;

// Asks for the size first, then for the text. The first call counts the closing NUL and the second
// does not: C:\a.txt gives 9, then 8. If either call fails, or the path has grown in between, the
// path comes back as it was given.
std::wstring FullPath(const std::wstring& path)
{
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) {
        return path;
    }
    std::vector<wchar_t> full(needed + 1, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), needed + 1, full.data(), nullptr);
    return length == 0 || length > needed ? path : std::wstring(full.data(), length);
}

// Device names (COM1, NUL, CON, and those with an extension) resolve to the
// device namespace.
bool IsDeviceName(const std::wstring& path)
{
    return path.empty() || FullPath(path).rfind(L"\\\\.\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0;
}

// The folder part of path, kept with its separator ("C:\out\" from
// "C:\out\x.bin"), or "." for a bare file name.
std::wstring FolderOf(const std::wstring& path)
{
    // The colon counts as a separator too, so "D:x.bin" gives "D:", the current folder of that
    // drive, and not ".".
    const size_t end = path.find_last_of(L"/\\:");
    return end == std::wstring::npos ? std::wstring(L".") : path.substr(0, end + 1);
}

// Fills the temporary file. CREATE_ALWAYS is needed because GetTempFileNameW has already created
// it empty, and sharing is 0 so that nobody else opens it half written. On failure the caller
// takes the reason from GetLastError.
int WriteAndFlush(const std::wstring& path, const void* data, size_t size)
{
    KernelHandle file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                    nullptr));
    if (!file) {
        return 0;
    }
    const auto* bytes = static_cast<const char*>(data);
    for (size_t done = 0; done < size;) {
        const DWORD part = static_cast<DWORD>(std::min<size_t>(size - done, kChunk));
        DWORD written = 0;
        // A short write counts as a failure even when the call itself succeeds.
        if (!::WriteFile(file.Get(), bytes + done, part, &written, nullptr) || written != part) {
            if (::GetLastError() == ERROR_SUCCESS) {
                ::SetLastError(ERROR_WRITE_FAULT);
            }
            return 0;
        }
        done += part;
    }
    // The data must reach the disk before the rename; otherwise a power cut could leave the new
    // name on missing content.
    return ::FlushFileBuffers(file.Get()) ? 1 : 0;
}

}  // namespace

int CheckFileName(const std::wstring& path, std::string& error)
{
    if (IsDeviceName(path)) {
        error = ShownName(path) + " is a device, not a file";
        return 0;
    }
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    // A path that does not exist passes: ReplaceWholeFile may be creating it, and ReadWholeFile
    // reports it when the open fails.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = ShownName(path) + " is a folder, not a file";
        return 0;
    }
    return 1;
}

int ReadWholeFile(const std::wstring& path, std::string& bytes, std::string& error)
{
    const std::string shown = ShownName(path);
    if (!CheckFileName(path, error)) {
        return 0;
    }
    // Sharing only for reading keeps writers out while the file is read. The backup flag lets a
    // folder open as well, so that the check below can name the problem if one appears here after
    // CheckFileName.
    KernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        error = "cannot open " + shown + ": " + DescribeError(::GetLastError());
        return 0;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    // Asks the open handle and not the path, so the answer holds for the very object that is about
    // to be read.
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file.Get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        error = shown + " is not a regular file";
        return 0;
    }
    const uint64_t size = (static_cast<uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    std::string read;
    // The size comes from the file, so a huge one can make resize throw; that becomes an ordinary
    // error message here.
    try {
        read.resize(static_cast<size_t>(size));
    } catch (...) {
        error = "cannot read " + shown + ": " + DescribeError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    // A file of 2.5 MiB takes reads of 1, 1 and 0.5 MiB. A read that returns less than asked is no
    // error: the loop goes on from where it stopped. An empty file skips the loop.
    for (size_t done = 0; done < read.size();) {
        const DWORD part = static_cast<DWORD>(std::min<size_t>(read.size() - done, kChunk));
        DWORD got = 0;
        if (!::ReadFile(file.Get(), read.data() + done, part, &got, nullptr)) {
            error = "cannot read " + shown + ": " + DescribeError(::GetLastError());
            return 0;
        }
        if (got == 0) {
            read.resize(done);  // it shrank while we read
            break;
        }
        done += got;
    }
    // The caller's bytes change only here, so a failed read leaves them as they were.
    bytes = std::move(read);
    return 1;
}

int ReplaceWholeFile(const std::wstring& path, const void* data, size_t size, std::string& error)
{
    const std::string shown = ShownName(path);
    if (!CheckFileName(path, error)) {
        return 0;
    }
    // The temporary file must share the target's folder: the rename is not allowed to copy, so it
    // would fail across volumes.
    const std::wstring folder = FolderOf(path);
    wchar_t temporary[MAX_PATH] = {};
    // GetTempFileNameW accepts a folder of at most MAX_PATH - 14 characters. One of 246 or more is
    // refused before the call, and since GetLastError would then say nothing about it, the code is
    // chosen by hand. With 0 as its number argument the function picks an unused name and creates
    // the file.
    if (folder.size() >= MAX_PATH - 14 || ::GetTempFileNameW(folder.c_str(), L"tmp", 0, temporary) == 0) {
        const DWORD code = folder.size() >= MAX_PATH - 14 ? ERROR_FILENAME_EXCED_RANGE : ::GetLastError();
        error = "cannot write " + shown + ": cannot create a temporary file in " + ShownName(folder) + ": " +
                DescribeError(code);
        return 0;
    }
    if (!WriteAndFlush(temporary, data, size)) {
        // Saved before DeleteFileW, which can overwrite the last error.
        const DWORD code = ::GetLastError();
        ::DeleteFileW(temporary);
        error = "cannot write " + shown + ": " + DescribeError(code);
        return 0;
    }
    // Replaces an existing target and returns only once the move is on the disk. Until it
    // succeeds, path still holds its old content.
    if (!::MoveFileExW(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = ::GetLastError();
        ::DeleteFileW(temporary);
        error = "cannot write " + shown + ": " + DescribeError(code);
        return 0;
    }
    return 1;
}

// A path that does not exist is neither folder nor file, so false here does not imply that IsFile
// is true.
bool IsFolder(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool IsFile(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

int ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    std::wstring wide;
    // A path with bytes that are invalid in the code page is refused here rather than opened under
    // a changed name.
    if (!WidenText(path, CP_ACP, wide)) {
        error = "cannot open " + ShownName(path) + ": " + DescribeError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return ReadWholeFile(wide, bytes, error);
}

int ReplaceWholeFile(const std::string& path, const void* data, size_t size, std::string& error)
{
    std::wstring wide;
    if (!WidenText(path, CP_ACP, wide)) {
        error = "cannot write " + ShownName(path) + ": " + DescribeError(ERROR_NO_UNICODE_TRANSLATION);
        return 0;
    }
    return ReplaceWholeFile(wide, data, size, error);
}

}  // namespace care
