// The sample pet on a real palette device (an 8-bit screen): its palette
// fills the system palette when it shows, another program's palette takes
// it away, and activating the pet takes it back. The system palette is read
// inside the pet's own process (palette_probe.h).
#include <gtest/gtest.h>

#include <algorithm>

#include "palette_probe.h"
#include "sample_pet_fixture.h"

namespace care::test {
namespace {

class SamplePetOnPaletteDevice : public SamplePet {
protected:
    void SetUp() override
    {
        SamplePet::SetUp();
        const WindowDc screen(nullptr);
        if (!(::GetDeviceCaps(screen.Get(), RASTERCAPS) & RC_PALETTE)) {
            GTEST_FAIL() << "the screen is not a palette device: this test needs an 8-bit display";
        }
        ::SetEnvironmentVariableA(kPaletteProbeVariable, "1");
    }
    void TearDown() override
    {
        ::SetEnvironmentVariableA(kPaletteProbeVariable, nullptr);
        SamplePet::TearDown();
    }

    LRESULT Ask(UINT question) const
    {
        DWORD_PTR answer = static_cast<DWORD_PTR>(-1);
        if (::SendMessageTimeoutA(probe_, question, 0, 0, SMTO_NORMAL, kWaitMs, &answer) == 0) {
            return -1;
        }
        return static_cast<LRESULT>(answer);
    }

    HWND probe_ = nullptr;
};

TEST_F(SamplePetOnPaletteDevice, ItsPaletteTakesEffectWhenShownAndWhenActivated)
{
    StartBoth();
    ASSERT_TRUE(WaitFor([&] { return (probe_ = FindProcessWindow(pet_.ProcessId(), kPaletteProbeClass, nullptr)); }));
    const LRESULT own = Ask(kProbePetColours);
    ASSERT_GT(own, 16) << "the pet's palette";
    // All of its colours but for the entries the system keeps for itself.
    const LRESULT wanted = std::min<LRESULT>(own, 236);
    LRESULT shown = -1;
    EXPECT_TRUE(WaitFor([&] { return (shown = Ask(kProbeColoursInSystemPalette)) >= wanted; }))
        << shown << " of " << own << " colours in the system palette after the pet showed";

    ASSERT_EQ(Ask(kProbeTakeSystemPalette), 1);
    const LRESULT afterRival = Ask(kProbeColoursInSystemPalette);
    ASSERT_LT(afterRival, shown) << "the other palette did not take the system palette";

    ::SetForegroundWindow(pet_.Window());
    LRESULT activated = -1;
    EXPECT_TRUE(WaitFor([&] { return (activated = Ask(kProbeColoursInSystemPalette)) >= wanted; }))
        << activated << " of " << own << " colours in the system palette after the pet was activated";
}

}  // namespace
}  // namespace care::test
