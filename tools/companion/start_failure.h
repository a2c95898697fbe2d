// Why a server start ended before its window appeared, in words.
#pragma once

#include <windows.h>

#include <string>

namespace care {

// The reason the server's exit code stands for; for a malformed catalogue
// also what is wrong with the file, as the catalogue tool's check says it.
std::string DescribeStartFailure(DWORD exitCode);

}  // namespace care
