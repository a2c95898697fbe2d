// The command line as every tool reads it: subcommands defined with CLI11,
// one of them required, --version, and exit codes that follow the tools' rule.
#pragma once

#include <CLI/CLI.hpp>

namespace care {

// Names app and gives it its footer, --version and the tools' rules.
void SetUpCommandLine(CLI::App& app, const char* name, const char* footer);

// Parses argv into app. True when a subcommand is to run; false when CLI11
// has answered (help, version: exitCode 0) or refused the command line (its
// message printed, exitCode kExitFailure).
bool ParseCommandLine(CLI::App& app, int argc, char** argv, int& exitCode);

// What a tool's main does: names the tool for its messages, runs it, and
// turns anything thrown into a message and kExitFailure.
int RunTool(const char* name, int argc, char** argv, int (*run)(int argc, char** argv));

}  // namespace care
