/*
 * Exercises reading and replacing a file as a whole, on real files in a scratch folder. Failures
 * are checked from both sides: the fault reported, and what is left behind, whether that is the
 * old contents, the caller's buffer or the folder listing. The two helpers, Names and Read, supply
 * the listing and the contents.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <stop_token>
#include <string>
#include <vector>

#include "platform/whole_file.h"
#include "scratch_registry.h"

namespace care::test {
namespace {

// The names in a folder, to see that no temporary file is left behind.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found{};
    // The folder has to end in a backslash, because the pattern is made by adding "*" directly to
    // it.
    HANDLE search = ::FindFirstFileA((folder + "*").c_str(), &found);
    // The search call itself delivers the first entry, so the body runs before FindNextFileA is
    // asked for another. A failed search skips the loop and returns an empty list.
    for (bool more = search != INVALID_HANDLE_VALUE; more; more = ::FindNextFileA(search, &found) != 0) {
        if (std::string(found.cFileName) != "." && std::string(found.cFileName) != "..") {
            names.emplace_back(found.cFileName);
        }
    }
    if (search != INVALID_HANDLE_VALUE) {
        ::FindClose(search);
    }
    return names;
}

std::string Read(const std::string& path)
{
    std::string bytes;
    // EXPECT is used because an ASSERT returns without a value, which a function returning a
    // string cannot do.
    EXPECT_TRUE(ReadWholeFile(path, bytes)) << path;
    return bytes;
}

TEST(WholeFile, ReplaceWritesTheNewBytesAndLeavesNoTemporaryFile)
{
    ScratchFolder folder;
    const std::string path = folder.Write("page.html", std::vector<uint8_t>(5000, 'x'));
    ASSERT_TRUE(ReplaceWholeFile(path, std::string_view("new")));
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"page.html"});
}

// Each failure keeps what the path held and leaves nothing else.
TEST(WholeFile, AFailedReplaceKeepsTheEarlierFile)
{
    ScratchFolder folder;
    const std::string path = folder.Write("kept.json", {'o', 'l', 'd'});
    ::CreateDirectoryA((folder.Path() + "sub").c_str(), nullptr);
    std::stop_source stopped;
    // The stop is requested before the call, so the replace meets it at once. The other cases pass
    // a default token, which can never signal a stop.
    stopped.request_stop();
    struct Case {
        std::string path;
        std::stop_token stop;
        FileFault fault;
    };
    // The missing folder is reported as kTemporary, so the step that fails there is making the
    // temporary file, not putting it in place of the target.
    const Case cases[] = {
        {path, stopped.get_token(), FileFault::kAbandoned},
        {folder.Path() + "sub", {}, FileFault::kFolder},
        {folder.Path() + "missing\\kept.json", {}, FileFault::kTemporary},
        {"NUL", {}, FileFault::kDevice},
    };
    for (const Case& c : cases) {
        FileFailure failure;
        EXPECT_FALSE(ReplaceWholeFile(c.path, std::string_view("new"), &failure, c.stop)) << c.path;
        EXPECT_EQ(failure.fault, c.fault) << c.path;
        EXPECT_NE(failure.error.code, static_cast<DWORD>(ERROR_SUCCESS)) << c.path;
        EXPECT_FALSE(failure.error.text.empty()) << c.path;
    }
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(Names(folder.Path()), (std::vector<std::string>{"kept.json", "sub"}));
}

TEST(WholeFile, ReadRefusesWhatIsNotAFileOrTooLarge)
{
    ScratchFolder folder;
    const std::string path = folder.Write("four.bin", {1, 2, 3, 4});
    struct Case {
        std::string path;
        uint64_t limit;
        FileFault fault;
    };
    // The four-byte file is one byte over a limit of 3. The other cases use the largest limit, so
    // size cannot be what stops them.
    const Case cases[] = {
        {path, 3, FileFault::kTooLarge},
        {folder.Path(), UINT64_MAX, FileFault::kFolder},
        {folder.Path() + "missing.bin", UINT64_MAX, FileFault::kOpen},
        {"CON", UINT64_MAX, FileFault::kDevice},
    };
    for (const Case& c : cases) {
        std::string bytes = "untouched";
        FileFailure failure;
        EXPECT_FALSE(ReadWholeFile(c.path, bytes, &failure, c.limit)) << c.path;
        EXPECT_EQ(failure.fault, c.fault) << c.path;
        EXPECT_EQ(bytes, "untouched") << c.path;
    }
    std::string bytes;
    // The limit is inclusive: a file of exactly 4 bytes is still read.
    EXPECT_TRUE(ReadWholeFile(path, bytes, nullptr, 4));
    EXPECT_EQ(bytes, std::string("\x01\x02\x03\x04"));
}

// A wide path reaches a name no ANSI code page holds.
TEST(WholeFile, WidePathsTakeAnyScript)
{
    ScratchFolder folder;
    std::wstring wideFolder(folder.Path().begin(), folder.Path().end());
    const std::wstring path = wideFolder + L"\u0141ukasz \u6771\u4eac.bin";
    ASSERT_TRUE(ReplaceWholeFile(path, std::string_view("any")));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "any");
    // The delete succeeds only if a file exists under exactly this wide name, so it also checks
    // the name that was written.
    EXPECT_TRUE(::DeleteFileW(path.c_str()));
}

}  // namespace
}  // namespace care::test
