// The server's one top-level window, its start-up and its message loop.
#pragma once

#include <windows.h>

#include <cstdint>

namespace care {

constexpr char kServerClassName[] = "CareDepot";
constexpr char kServerWindowTitle[] = "Care Depot";

// Exit codes of a start that never reached the message loop.
constexpr int kExitClassFailed = 2;
constexpr int kExitWindowFailed = 3;

// Registers the class and the twenty messages, creates and shows the window,
// and runs the message loop. Returns the process's exit code.
int RunServer(HINSTANCE instance, int showCommand);

HWND ServerWindow();
// Item height of the Owned Items list, measured once before the loop.
int32_t SystemFontAscent();

}  // namespace care
