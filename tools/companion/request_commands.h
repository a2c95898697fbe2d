// The companion's request subcommands, one per request the server answers:
// how each reads its command line, builds its argument or request block,
// sends it, and prints the answer.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <string>
#include <vector>

namespace care {

// The room PetGetObjectAttr offers for the text unless --capacity says.
constexpr int32_t kDefaultAttributeCapacity = 256;

// Everything a request subcommand reads from its command line; only one is
// parsed.
struct RequestArguments {
    int32_t object = 0;
    std::vector<int32_t> deltas;
    std::string name;
    int32_t capacity = kDefaultAttributeCapacity;
    std::string panel;
    int32_t flag = 0;
    int32_t amount = 0;
    int repeat = 1;
    std::string window;
};

// Adds one subcommand per request to app, each reading into args.
void DefineRequestCommands(CLI::App& app, RequestArguments& args);

// When app parsed one of those subcommands: sends its request, prints the
// answer, and returns true with the exit code in exitCode.
bool RunChosenRequest(CLI::App& app, const RequestArguments& args, int& exitCode);

}  // namespace care
