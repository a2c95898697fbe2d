// The companion as the end-to-end tests run it: the same code as
// companion.exe, but it reads and writes the registry root that
// CARE_DEPOT_TEST_ROOT names, as the server's test build does, so that no
// test touches a real pet. The shipped program has no such switch.
#include <windows.h>

#include "common/command_line.h"
#include "common/tool_messages.h"
#include "companion/companion_command_line.h"
#include "settings/settings_store.h"

namespace {

int RunOnTestRoot(int argc, char** argv)
{
    char root[260];
    const DWORD length = ::GetEnvironmentVariableA("CARE_DEPOT_TEST_ROOT", root, sizeof(root));
    if (length == 0 || length >= sizeof(root)) {
        return care::Fail("CARE_DEPOT_TEST_ROOT is not set");
    }
    care::RedirectSettingsRootForTests(root);
    return care::RunCompanion(argc, argv);
}

}  // namespace

int main(int argc, char** argv) { return care::RunTool("companion", argc, argv, RunOnTestRoot); }
