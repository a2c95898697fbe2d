// The companion as the end-to-end tests run it: the same code as
// companion.exe, but it reads and writes the registry root that
// CARE_DEPOT_TEST_ROOT names, as the server's test build does, so that no
// test touches a real pet. CARE_DEPOT_TEST_DATE (YYYY-MM-DD), when set, is
// its today for the server's daily backups, as in the server's test build.
// The shipped program has no such switch.
#include <windows.h>

#include <string>

#include "backup/daily_backup.h"
#include "common/command_line.h"
#include "common/tool_messages.h"
#include "companion/companion_command_line.h"
#include "settings/settings_store.h"

namespace {

bool TestToday(SYSTEMTIME* today)
{
    char date[32];
    const DWORD length = ::GetEnvironmentVariableA("CARE_DEPOT_TEST_DATE", date, sizeof(date));
    return length > 0 && length < sizeof(date) && care::IsDailyBackupName("pet-" + std::string(date) + ".json", today);
}

int RunOnTestRoot(int argc, char** argv)
{
    char root[260];
    const DWORD length = ::GetEnvironmentVariableA("CARE_DEPOT_TEST_ROOT", root, sizeof(root));
    if (length == 0 || length >= sizeof(root)) {
        return care::Fail("CARE_DEPOT_TEST_ROOT is not set");
    }
    care::RedirectSettingsRootForTests(root);
    care::SetBackupDateSourceForTests(TestToday);
    return care::RunCompanion(argc, argv);
}

}  // namespace

int main(int argc, char** argv) { return care::RunTool("companion", argc, argv, RunOnTestRoot); }
