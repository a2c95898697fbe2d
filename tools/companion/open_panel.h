// `companion open PANEL`: what a Start-menu entry of a panel does. It starts
// the server when none runs, then asks it for the panel.
#pragma once

#include "transport/request_messages.h"

namespace care {

// Starts the server if none answers (as `companion start` does, with its
// words for a failed start), then sends request, one of the panels' invoke
// requests. Returns the companion's exit code.
int OpenPanel(RequestId request);

}  // namespace care
