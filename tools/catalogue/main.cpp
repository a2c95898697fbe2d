// catalogue: builds the server's object catalogue from its JSON source, dumps
// a catalogue back to source, and checks a catalogue the way the server will.
#include <fcntl.h>
#include <io.h>

#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "catalogue/catalogue_faults.h"
#include "catalogue/catalogue_source.h"
#include "common/command_line.h"
#include "common/tool_messages.h"
#include "common/whole_file.h"

namespace {

using care::CatalogueObject;
using care::Fail;
using care::kExitFailure;
using care::kExitOk;

// Puts the path before each message and returns the failure code, so a command can report its
// errors and leave in one statement.
int FailEach(const std::string& path, const std::vector<std::string>& messages)
{
    for (const std::string& message : messages) {
        Fail(path + ": " + message);
    }
    return kExitFailure;
}

const uint8_t* Bytes(const std::string& file) { return reinterpret_cast<const uint8_t*>(file.data()); }

// Reads, parses, encodes and checks in memory, and touches output only as the last step, so a
// source with errors leaves an existing catalogue as it was.
int BuildCatalogue(const std::string& source, const std::string& output)
{
    std::string text;
    std::string error;
    if (!care::ReadWholeFile(source, text, error)) {
        return Fail(error);
    }
    std::vector<CatalogueObject> objects;
    std::vector<std::string> errors;
    if (!care::ParseCatalogueSource(text, objects, errors)) {
        return FailEach(source, errors);
    }
    std::vector<uint8_t> image;
    if (!care::EncodeCatalogue(objects, image)) {
        // EncodeCatalogue also refuses too many objects and strings holding a zero byte, but
        // ParseCatalogueSource has already turned those away, which leaves the total size as the
        // one possible cause.
        return Fail(source + ": the strings are too long in total for 32-bit offsets");
    }
    // Never write a file the server would refuse.
    if (care::ListCatalogueFaults(image.data(), image.size(), errors) != 0) {
        return FailEach(output, errors);
    }
    if (!care::ReplaceWholeFile(output, image.data(), image.size(), error)) {
        return Fail(error);
    }
    std::cout << "wrote " << output << ": " << objects.size() << " records, " << image.size() << " bytes\n";
    return kExitOk;
}

// The check runs before decoding because DecodeCatalogue only says yes or no, while
// ListCatalogueFaults can tell the user what is wrong.
int DumpCatalogue(const std::string& file, const std::string& output)
{
    std::string bytes;
    std::string error;
    if (!care::ReadWholeFile(file, bytes, error)) {
        return Fail(error);
    }
    std::vector<std::string> errors;
    if (care::ListCatalogueFaults(Bytes(bytes), bytes.size(), errors) != 0) {
        // The faults are gathered into one message, each on its own indented line, so that they
        // appear under a single heading.
        std::string message = file + " is not a well-formed catalogue:";
        for (const std::string& fault : errors) {
            message += "\n  " + fault;
        }
        return Fail(message);
    }
    std::vector<CatalogueObject> objects;
    std::string text;
    if (!care::DecodeCatalogue(Bytes(bytes), bytes.size(), objects) ||
        !care::FormatCatalogueSource(objects, text, errors)) {
        return FailEach(file, errors);
    }
    // The output argument is optional for this command; empty means it was not given and the text
    // goes to standard output.
    if (!output.empty()) {
        return care::ReplaceWholeFile(output, text.data(), text.size(), error) ? kExitOk : Fail(error);
    }
    // Line ends exactly as in a written file, so a redirected dump compares
    // equal with its source.
    std::fflush(stdout);
    // In text mode the C runtime would turn each "\n" into "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    // fwrite may only fill the stream's buffer, so an error such as a full disk can first show up
    // when flushing; both results have to be checked.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        return Fail("cannot write to standard output");
    }
    return kExitOk;
}

// The second parameter is unused and is there so that the function fits Command::run.
int CheckCatalogue(const std::string& file, const std::string&)
{
    std::string bytes;
    std::string error;
    if (!care::ReadWholeFile(file, bytes, error)) {
        return Fail(error);
    }
    std::vector<std::string> faults;
    if (care::ListCatalogueFaults(Bytes(bytes), bytes.size(), faults) != 0) {
        for (const std::string& fault : faults) {
            // Faults are what this command was asked for, so they go to standard output as its
            // result; the exit code tells a script that there were some.
            std::cout << fault << "\n";
        }
        return kExitFailure;
    }
    uint32_t count = 0;
    // A file without faults is sure to hold the count word, so these bytes can be read without a
    // size test.
    std::memcpy(&count, bytes.data(), sizeof(count));
    std::cout << "ok: " << count << " records\n";
    return kExitOk;
}

// One row describes a subcommand completely: its help texts, its arguments and the function to
// run. Adding a command means adding a row, with no change to RunCatalogueTool.
struct Command {
    const char* name;
    const char* summary;
    const char* input;
    const char* inputHelp;
    const char* output;  // nullptr: the command writes no file
    const char* outputHelp;
    // Has a meaning only when output is not nullptr, since no output argument is registered
    // otherwise.
    bool outputRequired;
    int (*run)(const std::string& input, const std::string& output);
};

const Command kCommands[] = {
    {"build", "Build a binary catalogue from its JSON source", "SOURCE", "JSON source file", "OUTPUT",
     "binary catalogue to write (replaced only when the build succeeds)", true, BuildCatalogue},
    {"dump", "Print the JSON source of a binary catalogue", "FILE", "binary catalogue", "OUTPUT",
     "JSON file to write instead of printing", false, DumpCatalogue},
    {"check", "Check a binary catalogue as the server will, naming every fault", "FILE", "binary catalogue", nullptr,
     nullptr, false, CheckCatalogue},
};

const char kFooter[] =
    "The source is a JSON object {\"objects\": [...]}; each object holds type, name,\n"
    "description, attributes (strings), price (0..4294967295), effects (statistic\n"
    "name -> integer; missing means 0) and params (4 integers). Strings are stored\n"
    "byte for byte and shown by the server as 8-bit text: keep them ASCII.";

// Registers a subcommand for each row of kCommands, parses the arguments and runs the row that was
// chosen.
int RunCatalogueTool(int argc, char** argv)
{
    CLI::App app{"Builds, dumps and checks the object catalogue file."};
    care::SetUpCommandLine(app, "catalogue", kFooter);
    // The subcommands share these two strings, and the parser keeps references to them, so they
    // must stay alive until parsing is done. Output stays empty if the chosen command has no such
    // argument or the user left it out.
    std::string input;
    std::string output;
    std::vector<CLI::App*> subcommands;
    for (const Command& command : kCommands) {
        CLI::App* sub = app.add_subcommand(command.name, command.summary);
        // A name without a leading dash makes this a positional argument in CLI11.
        sub->add_option(command.input, input, command.inputHelp)->required();
        if (command.output != nullptr) {
            sub->add_option(command.output, output, command.outputHelp)->required(command.outputRequired);
        }
        subcommands.push_back(sub);
    }
    if (int refused = kExitOk; !care::ParseCommandLine(app, argc, argv, refused)) {
        return refused;
    }
    // Subcommands were added in table order, so the same index finds the row in kCommands.
    for (size_t n = 0; n < subcommands.size(); ++n) {
        if (subcommands[n]->parsed()) {
            return kCommands[n].run(input, output);
        }
    }
    return kExitFailure;  // require_subcommand keeps this from happening
}

}  // namespace

int main(int argc, char** argv) { return care::RunTool("catalogue", argc, argv, RunCatalogueTool); }
