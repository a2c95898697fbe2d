// The sample pet as its tests run it: the same code as SamplePet.exe, but its
// registry root comes from CARE_DEPOT_TEST_ROOT, so that its position values
// land in the test's scratch root, and the server it starts when none answers
// is the test build beside it (which inherits that root). With
// CARE_DEPOT_TEST_PALETTE_PROBE set it also runs the palette probe
// (palette_probe.h). The shipped program has no such switch.
#include <windows.h>

#include <string>

#include "palette_probe.h"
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
    char path[MAX_PATH];
    const DWORD pathLength = ::GetModuleFileNameA(nullptr, path, sizeof(path));
    if (pathLength == 0 || pathLength >= sizeof(path)) {
        return 91;
    }
    std::string server(path, pathLength);
    server = server.substr(0, server.find_last_of('\\') + 1) + "CareDepotUnderTest.exe";
    care::test::StartPaletteProbe(instance);
    pet::StartOptions options;
    options.serverProgram = server.c_str();
    return pet::RunSamplePet(instance, options);
}
