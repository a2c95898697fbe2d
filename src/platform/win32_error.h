// A failed system call as the server and the tools report it: the system's
// code and its own words for it.
#pragma once

#include <windows.h>

#include <string>

namespace care {

struct Win32Error {
    DWORD code = ERROR_SUCCESS;
    std::string text;  // "Access denied (error 5)"
};

// The error of code, with its text.
Win32Error MakeWin32Error(DWORD code);
// The calling thread's last error, read before anything else can change it.
Win32Error LastWin32Error();

// The text of a Win32 error code without its trailing full stop, followed by
// the code: "Access denied (error 5)".
std::string DescribeError(DWORD code);

}  // namespace care
