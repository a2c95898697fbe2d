// Two functions of system libraries that the server needs only now and
// then, bound when first called: each library takes tens of milliseconds to
// load, and a run that never plays the refusal sound or opens a page in the
// browser should not pay for it at start-up.
#pragma once

#include <windows.h>

namespace care {

// ShellExecuteA; null (no instance) when the library cannot be had.
HINSTANCE ShellExecuteLate(HWND owner, const char* verb, const char* file, const char* parameters,
                           const char* directory, int show);
// PlaySoundA; FALSE when the library cannot be had.
BOOL PlaySoundLate(const char* sound, HMODULE module, DWORD flags);

}  // namespace care
