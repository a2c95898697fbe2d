// Text between the tools' three encodings: UTF-16 for the system's wide
// functions, UTF-8 for JSON, and the ANSI code page, which the server and
// the command line's narrow arguments use.
#pragma once

#include <windows.h>

#include <string>

#include "platform/text_encoding.h"

namespace care {

// The command-line argument that the C runtime handed over in the ANSI code
// page as narrow, in its full wide form: a path under C:\Łukasz\ survives.
// Falls back to widening narrow itself.
std::wstring WideArgument(const std::string& narrow);

// A name as messages show it: at most 80 characters (then "..."), control
// characters and characters the console's code page cannot show escaped as
// \xNN or \uNNNN, in the ANSI code page.
std::string ShownName(const std::wstring& name);
std::string ShownName(const std::string& ansiName);

}  // namespace care
