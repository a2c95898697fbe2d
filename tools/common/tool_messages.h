// How a tool says what went wrong: one line on stderr that starts with the
// tool's name, and the exit code to end with.
#pragma once

#include <string>

namespace care {

// The exit codes every tool shares; a tool may add codes of its own above them.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // bad input, file or registry trouble

// The name that starts every message; RunTool sets it.
void NameTool(const char* name);

// Prints "tool: message" on stderr, after whatever stdout already holds, and
// returns exitCode.
int ReportError(int exitCode, const std::string& message);
// ReportError(kExitFailure, message).
int Fail(const std::string& message);
// Prints "tool: warning: message" on stderr; the tool goes on.
void Warn(const std::string& message);

}  // namespace care
