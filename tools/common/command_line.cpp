/*
 * Wraps a tool's run from its main to its exit code. RunTool names the tool first, so that a
 * failure at any later point is reported under that name, then calls the tool's own function.
 */
#include "common/command_line.h"

#include <exception>
#include <iostream>

#include "care_version.h"
#include "common/tool_messages.h"

namespace care {

void SetUpCommandLine(CLI::App& app, const char* name, const char* footer)
{
    app.name(name);
    app.footer(footer);
    app.require_subcommand(1);
    app.set_version_flag("--version", CARE_VERSION);
    // CLI11 reads "/name" as an option on Windows; paths under Wine start so.
    app.allow_windows_style_options(false);
}

bool ParseCommandLine(CLI::App& app, int argc, char** argv, int& exitCode)
{
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // For help and version, exit prints the answer and gives 0; CLI11's various nonzero codes
        // all become 1.
        exitCode = app.exit(error) == 0 ? kExitOk : kExitFailure;
        return false;
    }
    return true;
}

int RunTool(const char* name, int argc, char** argv, int (*run)(int argc, char** argv))
{
    NameTool(name);
    try {
        const int code = run(argc, argv);
        // Flushed inside the try, before the code goes back to the caller.
        std::cout.flush();
        return code;
    } catch (const std::exception& error) {
        return Fail(error.what());
    } catch (...) {
        return Fail("unexpected failure");
    }
}

}  // namespace care
