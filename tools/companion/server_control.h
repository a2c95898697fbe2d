// Starting, stopping and asking after the server process: `companion
// start`, `quit` and `status`.
#pragma once

#include <string>

namespace care {

// The server's program, looked for next to the companion.
inline constexpr char kServerProgram[] = "CareDepot.exe";

// Starts exe (kServerProgram next to this program when empty) hidden and
// waits until its window answers; a failed start is said in the words of the
// server's exit code.
int StartServer(const std::string& exe);

// Closes the running server and waits for its process to end.
int QuitServer();

// Says whether a server runs, with its window, process and day count.
int ReportServerStatus();

}  // namespace care
