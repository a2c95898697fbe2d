// The companion's command line: parses it and runs the chosen subcommand.
#pragma once

namespace care {

// The exit code; run it through RunTool, which reports what is thrown.
int RunCompanion(int argc, char** argv);

}  // namespace care
