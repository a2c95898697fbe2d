#include "common/whole_file.h"

#include <string_view>

#include "common/wide_text.h"
#include "platform/win32_error.h"

namespace care {

namespace {

// What the step that failed means to whoever ran the tool.
std::string Say(const std::string& shown, const std::wstring& path, const FileFailure& failure, bool writing)
{
    switch (failure.fault) {
    case FileFault::kDevice:
        return shown + " is a device, not a file";
    case FileFault::kFolder:
        return shown + " is a folder, not a file";
    case FileFault::kNotRegular:
        return shown + " is not a regular file";
    case FileFault::kOpen:
        return "cannot open " + shown + ": " + failure.error.text;
    case FileFault::kTooLarge:
    case FileFault::kRead:
        return "cannot read " + shown + ": " + failure.error.text;
    case FileFault::kTemporary:
        return "cannot write " + shown + ": cannot create a temporary file in " + ShownName(FolderOf(path)) + ": " +
               failure.error.text;
    default:
        return (writing ? "cannot write " : "cannot read ") + shown + ": " + failure.error.text;
    }
}

// The primitive's outcome, with the tools' words for a failure in error.
bool Worded(bool done, const std::wstring& path, const FileFailure& failure, bool writing, std::string& error)
{
    if (!done) {
        error = Say(ShownName(path), path, failure, writing);
    }
    return done;
}

// A narrow argument's path as the system's wide functions take it; false with
// the words for a path that does not convert.
bool Widened(const std::string& path, const char* doing, std::wstring& wide, std::string& error)
{
    if (!WidenText(path, CP_ACP, wide)) {
        error = std::string(doing) + ShownName(path) + ": " + DescribeError(ERROR_NO_UNICODE_TRANSLATION);
        return false;
    }
    return true;
}

}  // namespace

bool CheckFileName(const std::wstring& path, std::string& error)
{
    FileFailure failure;
    return Worded(CheckFileName(path, &failure), path, failure, false, error);
}

bool ReadWholeFile(const std::wstring& path, std::string& bytes, std::string& error)
{
    FileFailure failure;
    return Worded(ReadWholeFile(path, bytes, &failure), path, failure, false, error);
}

bool ReplaceWholeFile(const std::wstring& path, const void* data, size_t size, std::string& error)
{
    FileFailure failure;
    const std::string_view bytes(static_cast<const char*>(data), size);
    return Worded(ReplaceWholeFile(path, bytes, &failure), path, failure, true, error);
}

bool ReadWholeFile(const std::string& path, std::string& bytes, std::string& error)
{
    std::wstring wide;
    return Widened(path, "cannot open ", wide, error) && ReadWholeFile(wide, bytes, error);
}

bool ReplaceWholeFile(const std::string& path, const void* data, size_t size, std::string& error)
{
    std::wstring wide;
    return Widened(path, "cannot write ", wide, error) && ReplaceWholeFile(wide, data, size, error);
}

}  // namespace care
