// The sample pet as its tests run it: the same code as SamplePet.exe, but its
// registry root comes from CARE_DEPOT_TEST_ROOT, so that its position values
// land in the test's scratch root, and it starts no server of its own (the
// tests start and stop the test build of the server). The shipped program
// has no such switch.
#include <windows.h>

#include "sample_pet.h"
#include "settings/settings_store.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    char root[260];
    const DWORD length = ::GetEnvironmentVariableA("CARE_DEPOT_TEST_ROOT", root, sizeof(root));
    if (length == 0 || length >= sizeof(root)) {
        return 90;  // never fall back to the real pet
    }
    care::RedirectSettingsRootForTests(root);
    pet::StartOptions options;
    options.starter = nullptr;
    return pet::RunSamplePet(instance, options);
}
