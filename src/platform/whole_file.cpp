/*
 * Reads files whole and replaces them through a temporary file. Both directions start with
 * CheckFileName, then move the data in chunks, and report a failed step through Fail. The ANSI
 * overloads only widen the path and pass on to the wide ones. A caller's data changes only at the
 * last step: ReadWholeFile fills a local string before it touches bytes, and ReplaceWholeFile
 * renames only after the flush.
 */
#include "platform/whole_file.h"

#include <algorithm>
#include <vector>

#include "base/handles.h"
#include "platform/text_encoding.h"

namespace care {

namespace {

// The system calls count bytes in a DWORD, so larger data has to be split: 2.5 MB goes in three
// parts of at most 1 MB.
constexpr DWORD kChunk = 1 << 20;
// GetTempFileName needs room for its own name in the folder.
constexpr size_t kTemporaryNameLength = 14;

bool Fail(FileFailure* failure, FileFault fault, DWORD code)
{
    if (failure != nullptr) {
        *failure = {fault, MakeWin32Error(code)};
    }
    return false;
}

// The first call returns the size with the terminator, the second the length without it. A longer
// answer the second time means the result did not fit, for instance after a change of current
// folder; the path is then returned as given.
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

bool WriteAndFlush(const wchar_t* path, std::string_view bytes)
{
    // CREATE_ALWAYS empties the file GetTempFileNameW has already created; the share mode of 0
    // keeps others from opening it while it is written.
    KernelHandle file(::CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return false;
    }
    for (size_t done = 0; done < bytes.size();) {
        const DWORD part = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, kChunk));
        DWORD written = 0;
        if (!::WriteFile(file.Get(), bytes.data() + done, part, &written, nullptr) || written != part) {
            if (::GetLastError() == ERROR_SUCCESS) {
                ::SetLastError(ERROR_WRITE_FAULT);
            }
            return false;
        }
        done += part;
    }
    // Flushed before the rename, so that the name does not come to stand for data still in the
    // cache.
    return ::FlushFileBuffers(file.Get()) != 0;
}

}  // namespace

// The colon counts as a separator too: "C:x.bin" gives "C:", the current folder of that drive.
std::wstring FolderOf(const std::wstring& path)
{
    const size_t end = path.find_last_of(L"/\\:");
    return end == std::wstring::npos ? std::wstring(L".") : path.substr(0, end + 1);
}

bool CheckFileName(const std::wstring& path, FileFailure* failure)
{
    if (IsDeviceName(path)) {
        return Fail(failure, FileFault::kDevice, ERROR_BAD_DEVICE);
    }
    // A path that does not exist passes, since ReplaceWholeFile may be creating it.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Fail(failure, FileFault::kFolder, ERROR_DIRECTORY);
    }
    return true;
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes, FileFailure* failure, uint64_t limit)
{
    if (!CheckFileName(path, failure)) {
        return false;
    }
    // Sharing only reads makes the open fail while another handle has the file open for writing.
    // Backup semantics let a folder open as well, so that the check below can refuse it as not
    // regular.
    KernelHandle file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file) {
        return Fail(failure, FileFault::kOpen, ::GetLastError());
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (::GetFileType(file.Get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file.Get(), &information) ||
        (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Fail(failure, FileFault::kNotRegular, ERROR_BAD_FILE_TYPE);
    }
    const uint64_t size = (static_cast<uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    if (size > limit) {
        return Fail(failure, FileFault::kTooLarge, ERROR_FILE_TOO_LARGE);
    }
    std::string read;
    try {
        read.resize(static_cast<size_t>(size));
    } catch (...) {
        return Fail(failure, FileFault::kRead, ERROR_NOT_ENOUGH_MEMORY);
    }
    for (size_t done = 0; done < read.size();) {
        const DWORD part = static_cast<DWORD>(std::min<size_t>(read.size() - done, kChunk));
        DWORD got = 0;
        if (!::ReadFile(file.Get(), read.data() + done, part, &got, nullptr)) {
            return Fail(failure, FileFault::kRead, ::GetLastError());
        }
        // Zero bytes means the end of the file. Growth after the size was taken is not read.
        if (got == 0) {
            read.resize(done);  // it shrank while we read
            break;
        }
        done += got;
    }
    bytes = std::move(read);
    return true;
}

bool ReplaceWholeFile(const std::wstring& path, std::string_view bytes, FileFailure* failure, std::stop_token stop)
{
    if (!CheckFileName(path, failure)) {
        return false;
    }
    const std::wstring folder = FolderOf(path);
    wchar_t temporary[MAX_PATH] = {};
    // With MAX_PATH at 260, a folder of 245 characters passes and one of 246 is refused.
    if (folder.size() >= MAX_PATH - kTemporaryNameLength) {
        return Fail(failure, FileFault::kTemporary, ERROR_FILENAME_EXCED_RANGE);
    }
    // The temporary file sits in the target's folder, hence on its volume; without
    // MOVEFILE_COPY_ALLOWED the move below fails across volumes.
    if (::GetTempFileNameW(folder.c_str(), L"tmp", 0, temporary) == 0) {
        return Fail(failure, FileFault::kTemporary, ::GetLastError());
    }
    // Fault and code are kept here because DeleteFileW can overwrite the thread's last error
    // before Fail reports it.
    FileFault fault = FileFault::kNone;
    DWORD code = ERROR_SUCCESS;
    if (!WriteAndFlush(temporary, bytes)) {
        fault = FileFault::kWrite;
        code = ::GetLastError();
    } else if (stop.stop_requested()) {
        fault = FileFault::kAbandoned;
        code = ERROR_CANCELLED;
    } else if (!::MoveFileExW(temporary, path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        fault = FileFault::kReplace;
        code = ::GetLastError();
    } else {
        return true;
    }
    ::DeleteFileW(temporary);
    return Fail(failure, fault, code);
}

bool ReadWholeFile(const std::string& ansiPath, std::string& bytes, FileFailure* failure, uint64_t limit)
{
    std::wstring wide;
    if (!WidenText(ansiPath, CP_ACP, wide)) {
        return Fail(failure, FileFault::kOpen, ERROR_NO_UNICODE_TRANSLATION);
    }
    return ReadWholeFile(wide, bytes, failure, limit);
}

bool ReplaceWholeFile(const std::string& ansiPath, std::string_view bytes, FileFailure* failure, std::stop_token stop)
{
    std::wstring wide;
    if (!WidenText(ansiPath, CP_ACP, wide)) {
        return Fail(failure, FileFault::kWrite, ERROR_NO_UNICODE_TRANSLATION);
    }
    return ReplaceWholeFile(wide, bytes, failure, std::move(stop));
}

bool IsFolder(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Not the opposite of IsFolder: both are false when the attributes cannot be read, as for a
// missing path.
bool IsFile(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace care
