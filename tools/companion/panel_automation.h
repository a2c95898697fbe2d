// Driving an open panel of a running server from outside, as a user's click
// would: what scripts and tests use to press a panel's buttons.
#pragma once

#include "transport/panel_rows.h"

namespace care {

// Clicks control (a button's id) of the open panel of the running server.
// Returns the companion's exit code after saying what it did or why not.
int PressPanelButton(PanelId panel, int control);

}  // namespace care
