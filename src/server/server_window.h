// The server's one top-level window, its start-up and its message loop.
#pragma once

#include <windows.h>

#include <cstdint>

namespace care {

// Exit codes of a start that never reached the message loop.
constexpr int kExitClassFailed = 2;
constexpr int kExitWindowFailed = 3;

// Registers the class and the twenty messages, creates and shows the window,
// and runs the message loop. Returns the process's exit code.
int RunServer(HINSTANCE instance, int showCommand);

}  // namespace care
