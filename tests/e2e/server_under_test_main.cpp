// The server as the end-to-end tests run it: the same code as CareDepot.exe,
// but its registry root comes from CARE_DEPOT_TEST_ROOT so that no test ever
// touches a real pet. The shipped program has no such switch.
#include <windows.h>

#include "server/server_window.h"
#include "settings/settings_store.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    char root[260];
    const DWORD length = ::GetEnvironmentVariableA("CARE_DEPOT_TEST_ROOT", root, sizeof(root));
    if (length == 0 || length >= sizeof(root)) {
        return 90;  // never fall back to the real pet
    }
    care::RedirectSettingsRootForTests(root);
    return care::RunServer(instance, showCommand);
}
