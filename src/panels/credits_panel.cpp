// The Credits: one tall picture, its background, and nothing else.
#include <windows.h>

#include "panels/framework/panel_unit.h"

namespace care {

namespace {

// No controls and no commands: Escape, which the dialog manager turns into
// Cancel, leaves it open. The framework loads and paints the picture.
class CreditsPanel final : public PanelUnit {
public:
    INT_PTR Initialise() override
    {
        SizeAndPlace({});
        return TRUE;
    }
};

}  // namespace

std::unique_ptr<PanelUnit> MakeCreditsPanel() { return MakeUnit<CreditsPanel>(); }

}  // namespace care
