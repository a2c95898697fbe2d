// `companion open PANEL`: what a Start-menu entry of a panel does. It starts
// the server when none runs, then asks it for the panel.
#pragma once

#include "companion/panel_requests.h"

namespace care {

// Starts the server if none answers (as `companion start` does, with its
// words for a failed start), then sends the panel's invoke request. Returns
// the companion's exit code.
int AskServerForPanel(const PanelRequest& panel);

}  // namespace care
