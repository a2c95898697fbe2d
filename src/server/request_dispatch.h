// What the server does for each of the twenty requests.
#pragma once

#include <windows.h>

#include "transport/request_messages.h"

namespace care {

// Runs the request with its argument (the message's lParam) and returns its
// result: the day count for PetGetDays, 0 for everything else.
LRESULT DispatchRequest(RequestId request, LPARAM argument);

}  // namespace care
