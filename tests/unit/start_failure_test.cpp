// What `companion start` says when the server refuses to start.
#include <gtest/gtest.h>

#include <string>

#include "companion/start_failure.h"
#include "scratch_registry.h"
#include "settings/settings_store.h"
#include "transport/server_exit_codes.h"

namespace care::test {
namespace {

using StartFailure = ScratchRegistry;

// The last row, 77, is a code without wording of its own: the text must then at least carry the
// number.
TEST_F(StartFailure, EachExitCodeIsPutInWords)
{
    struct {
        int code;
        const char* words;
    } const cases[] = {
        {kExitNoSettings, "settings are missing"},
        {kExitCataloguePathTooLong, "260 characters or longer"},
        {kExitCatalogueUnreadable, "missing or cannot be read"},
        {kExitCatalogueMalformed, "not a well-formed catalogue"},
        {kExitAlreadyRunning, "already running"},
        {kExitWindowFailed, "could not create its window"},
        {77, "exit code 77"},
    };
    for (const auto& c : cases) {
        const std::string text = DescribeStartFailure(static_cast<DWORD>(c.code));
        // EXPECT rather than ASSERT lets the loop go on to the remaining codes after a mismatch,
        // and the message prints the code beside the text received.
        EXPECT_NE(text.find(c.words), std::string::npos) << c.code << ": " << text;
    }
}

TEST_F(StartFailure, AMalformedCatalogueIsExplainedAsTheCheckWould)
{
    ScratchFolder folder;
    CreateRoot();
    folder.Write("objects.bin", {9, 0, 0, 0, 1});  // nine records promised, one byte given
    SetText("", "LocalRoot", folder.Path());
    SetText("", "DataBaseFile", "objects.bin");
    // DescribeStartFailure is given nothing but the exit code, so the catalogue's path has to come
    // from the settings; the redirect makes those the scratch ones written above.
    RedirectSettingsRootForTests(root_.c_str());
    const std::string text = DescribeStartFailure(kExitCatalogueMalformed);
    // Folder and file name are joined without a separator, so Path() has to end in one.
    EXPECT_NE(text.find(folder.Path() + "objects.bin: "), std::string::npos) << text;
    EXPECT_GT(text.size(), std::string("the catalogue file is not a well-formed catalogue").size() + 20) << text;
}

}  // namespace
}  // namespace care::test
