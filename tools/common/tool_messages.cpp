#include "common/tool_messages.h"

#include <iostream>

namespace care {

namespace {

std::string toolName = "tool";

void SayOnStderr(const std::string& line)
{
    // stdout first: a reader of both sees the lines in the order they happened.
    std::cout.flush();
    std::cerr << toolName << ": " << line << std::endl;
}

}  // namespace

void NameTool(const char* name) { toolName = name; }

int ReportError(int exitCode, const std::string& message)
{
    SayOnStderr(message);
    return exitCode;
}

int Fail(const std::string& message) { return ReportError(kExitFailure, message); }

void Warn(const std::string& message) { SayOnStderr("warning: " + message); }

}  // namespace care
