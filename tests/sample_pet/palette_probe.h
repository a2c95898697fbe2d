// Test-only: the pet's test build answers questions about the system palette
// as its own process sees it. Wine keeps the system palette per process, so
// only the pet's process can tell whether the pet's palette took effect.
#pragma once

#include <windows.h>

namespace care::test {

// Set in the pet's environment to get the probe: a small window of its own
// thread and of this class, in the pet's process.
inline constexpr char kPaletteProbeVariable[] = "CARE_DEPOT_TEST_PALETTE_PROBE";
inline constexpr char kPaletteProbeClass[] = "SamplePetPaletteProbe";

// Sent to the probe. Each answers a count, or -1 when it could not tell.
enum : UINT {
    // How many distinct colours the pet's palette has.
    kProbePetColours = WM_APP + 20,
    // How many of them the system palette holds now.
    kProbeColoursInSystemPalette,
    // The probe's window comes to the front and realises a palette of 236
    // greens of its own there, as another program would; answers 1.
    kProbeTakeSystemPalette,
};

// In the pet's test build: starts the probe's thread when the variable is set.
void StartPaletteProbe(HINSTANCE instance);

}  // namespace care::test
