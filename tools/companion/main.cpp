// companion.exe: drives a running Care Depot server, starts and stops it,
// and installs, removes and backs up an installation.
#include "common/command_line.h"
#include "companion/companion_command_line.h"

int main(int argc, char** argv) { return care::RunTool("companion", argc, argv, care::RunCompanion); }
