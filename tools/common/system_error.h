// The system's own words for an error code, as the tools print them.
#pragma once

#include <windows.h>

#include <string>

namespace care {

// The text of a Win32 error code without its trailing full stop, followed by
// the code: "Access denied (error 5)".
std::string DescribeError(DWORD code);

}  // namespace care
