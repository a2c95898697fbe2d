// What the installer may do with a folder, decided before anything is
// written: which folders can take an installation and in what form, which
// lines of a list name something inside it, and whose files a folder holds.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "companion/install_folder.h"
#include "companion/install_list.h"
#include "scratch_registry.h"

namespace care::test {
namespace {

// The refused rows fail for different reasons: device names at any level, even with an extension,
// paths that are relative or on a share, bare drives, characters Windows does not allow, a
// component ending in a dot. "C:\.." counts as a bare drive once it is resolved. The row with Q:
// expects a machine without such a drive.
TEST(InstallFolder, OnlyARealLocalFolderIsTakenAndInItsNormalForm)
{
    const struct {
        const char* given;
        const char* full;  // nullptr: refused
    } cases[] = {
        {"C:\\Pets\\Care", "C:\\Pets\\Care"},
        {"C:\\Pets\\..\\Up", "C:\\Up"},
        {"C:/Fwd/Slash/", "C:\\Fwd\\Slash"},
        {"c:\\pets\\.\\care\\\\", "c:\\pets\\care"},
        {"C:\\Pets\\CON", nullptr},
        {"C:\\Pets\\nul.txt", nullptr},
        {"C:\\Pets\\COM1\\x", nullptr},
        {"Q:\\Pets", nullptr},
        {"Pets\\rel", nullptr},
        {"\\Pets", nullptr},
        {"\\\\server\\share\\Pets", nullptr},
        {"C:\\", nullptr},
        {"C:\\..", nullptr},
        {"C:\\a<b", nullptr},
        {"C:\\a?b", nullptr},
        {"C:\\Pets.\\x", nullptr},
        {"C:\\windows\\Pets", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        std::string full;
        const int result = ResolveInstallFolder(c.given, full);
        if (c.full == nullptr) {
            // After a refusal just the exit code is checked; what the output string then holds is
            // left open.
            EXPECT_EQ(result, kExitFolderUnusable);
        } else {
            EXPECT_EQ(result, 0);
            // The comparison is case-sensitive, so a drive and folders given in lower case must
            // stay that way while slashes, dots and trailing separators are tidied.
            EXPECT_EQ(full, c.full);
        }
    }
    std::string full;
    // Asks the system for its folder, which need not be the C:\windows that the table assumes.
    char windows[MAX_PATH] = {};
    ASSERT_GT(::GetWindowsDirectoryA(windows, MAX_PATH), 0u);
    EXPECT_EQ(ResolveInstallFolder(windows, full), kExitFolderUnusable);
    const ScratchFolder folder;
    const std::string file = folder.Write("afile", {'x'});
    EXPECT_EQ(ResolveInstallFolder(file, full), kExitFolderUnusable) << "a file";
}

// Lines are judged more strictly than the install folder: a dot, a doubled separator or a step
// upwards makes the line void instead of being resolved. In "Data\..\..\outside.txt" the first
// step up returns to the root and the second leaves it. A trailing separator, as in "Images\", is
// kept.
TEST(InstallFolder, AListLineNamesSomethingInsideItsFolderOrNothing)
{
    const std::string root = "C:\\Pets\\Care";
    const struct {
        const char* line;
        const char* path;  // nullptr: ignored
    } cases[] = {
        {"CareDepot.exe", "C:\\Pets\\Care\\CareDepot.exe"},
        {"Images\\7.bmp", "C:\\Pets\\Care\\Images\\7.bmp"},
        {"Images\\", "C:\\Pets\\Care\\Images\\"},
        {"..\\outside.txt", nullptr},
        {"Data\\..\\..\\outside.txt", nullptr},
        {"C:\\precious.txt", nullptr},
        {"c:precious.txt", nullptr},
        {"\\precious.txt", nullptr},
        {"/precious.txt", nullptr},
        {"CON", nullptr},
        {"Images\\nul.bmp", nullptr},
        {".", nullptr},
        {"a\\\\b", nullptr},
        {"trailing.", nullptr},
        {"\\", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // An ignored line yields an empty string. The null has to be translated first, because a
        // std::string may not be built from a null pointer.
        EXPECT_EQ(EntryPath(root, c.line), c.path == nullptr ? std::string() : std::string(c.path));
    }
}

TEST(InstallFolder, AFolderIsOursOnlyByOurListOrPrograms)
{
    // The first line is what marks a list as the installer's own. The row with a foreign
    // install.log holds nothing but the short line that comes second here, so the file name alone
    // must not be enough.
    const std::vector<uint8_t> ours = {'C', 'a', 'r', 'e', ' ', 'D', 'e',  'p',  'o', 't',  ' ', 'i', 'n',
                                       's', 't', 'a', 'l', 'l', '.', 'l',  'o',  'g', ',',  ' ', 'f', 'o',
                                       'r', 'm', 'a', 't', ' ', '2', '\r', '\n', 'x', '\r', '\n'};
    // Each row lists the files to create and the verdict expected. Names by themselves prove
    // little: a two-byte CareDepot.exe still counts as a foreign file, and a known leftover folder
    // stops being one as soon as it contains a folder.
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
        FolderHolds holds;
    } cases[] = {
        {"empty", {}, FolderHolds::kNothing},
        {"our list", {{"install.log", ours}}, FolderHolds::kInstallation},
        {"another program's list",
         {{"install.log", {'x', '\r', '\n'}}, {"tool.exe", {'M', 'Z'}}},
         FolderHolds::kOtherFiles},
        {"leftovers",
         {{"ScoreBoard\\Index.html", {'<'}}, {"Photos\\9.bmp", {'B'}}, {"Backups\\pet.json", {'{'}}},
         FolderHolds::kLeftovers},
        {"a file at the top", {{"Photos\\9.bmp", {'B'}}, {"notes.txt", {'n'}}}, FolderHolds::kOtherFiles},
        {"a folder in a leftover folder", {{"Photos\\Holiday\\1.bmp", {'B'}}}, FolderHolds::kOtherFiles},
        {"a program named as ours", {{"CareDepot.exe", {'M', 'Z'}}}, FolderHolds::kOtherFiles},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchFolder folder;
        for (const auto& [name, bytes] : c.files) {
            // A file cannot be created in a folder that does not exist, and CreateDirectoryA makes
            // just the last component of its path, so the outer folder comes first. For
            // "Photos\Holiday\1.bmp" that is Photos, then Photos\Holiday; rows with deeper paths
            // would need more steps here.
            const size_t slash = name.find('\\');
            if (slash != std::string::npos) {
                ::CreateDirectoryA((folder.Path() + name.substr(0, slash)).c_str(), nullptr);
                const size_t second = name.find('\\', slash + 1);
                if (second != std::string::npos) {
                    ::CreateDirectoryA((folder.Path() + name.substr(0, second)).c_str(), nullptr);
                }
            }
            folder.Write(name, bytes);
        }
        // The scratch path ends in a separator, while the folder is judged by a path without one,
        // the form that ResolveInstallFolder produces.
        const std::string root = folder.Path().substr(0, folder.Path().size() - 1);
        EXPECT_EQ(JudgeFolder(root, nullptr), c.holds);
    }
}

}  // namespace
}  // namespace care::test
