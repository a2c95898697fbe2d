/*
 * Pairs an error code with readable text, falling back to the bare number when the system has no
 * message for it.
 */
#include "platform/win32_error.h"

#include <cstring>

namespace care {

std::string DescribeError(DWORD code)
{
    char text[512] = {};
    // Inserts are ignored because no arguments are passed for placeholders such as %1.
    const DWORD length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                          text, sizeof(text), nullptr);
    std::string message(text, length);
    while (!message.empty() && std::strchr("\r\n .", message.back()) != nullptr) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(code) : message + " (error " + std::to_string(code) + ")";
}

Win32Error MakeWin32Error(DWORD code) { return {code, DescribeError(code)}; }

Win32Error LastWin32Error() { return MakeWin32Error(::GetLastError()); }

}  // namespace care
