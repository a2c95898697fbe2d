// companion: talks to a running Care Depot server the way its companion
// programs do (one subcommand per request), starts and stops the server, and
// installs or removes an installation. This file is the command line; each
// concern lives in its own part, and the program's entry point in main.cpp.
#include "companion/companion_command_line.h"

#include <CLI/CLI.hpp>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "common/command_line.h"
#include "common/wide_text.h"
#include "companion/backup_list.h"
#include "companion/doctor.h"
#include "companion/installer.h"
#include "companion/open_panel.h"
#include "companion/panel_automation.h"
#include "companion/panel_requests.h"
#include "companion/pet_backup.h"
#include "companion/request_commands.h"
#include "companion/server_control.h"
#include "companion/server_link.h"
#include "settings/settings_store.h"
#include "transport/request_messages.h"

namespace {

using care::kExitFailure;
using care::kExitOk;

// One day, 86400 seconds: the upper limit of watch --timeout.
constexpr int kLongestWatchSeconds = 24 * 60 * 60;

// Everything any subcommand reads from its command line; only one is parsed.
struct Arguments {
    care::RequestArguments request;
    // Shared by open and press, which both bind their PANEL here.
    std::string panel;
    int control = 0;
    care::WatchOptions watch;
    std::string exe;
    // Uninstall binds its DIR and --key here as well, through DefineInstallPlace.
    care::InstallOptions install;
    care::UninstallOptions uninstall;
    std::string backupFile;
    bool latest = false;
};

// When no server is found, the code from FindServer becomes the exit code and nothing is watched.
int WatchServer(const Arguments& args)
{
    HWND server = nullptr;
    if (const int found = care::FindServer(&server); found != kExitOk) {
        return found;
    }
    return care::WatchUpdates(server, args.watch);
}

int ReportStatus(const Arguments&) { return care::ReportServerStatus(); }

int QuitServer(const Arguments&) { return care::QuitServer(); }

int StartServer(const Arguments& args) { return care::StartServer(args.exe); }

int PressButton(const Arguments& args)
{
    // The name has passed the IsMember check of DefinePress, so the lookup gets one of PanelNames.
    return care::PressPanelButton(care::FindPanelRequest(args.panel).panel, args.control);
}

int Install(const Arguments& args) { return care::InstallPet(args.install); }

int Uninstall(const Arguments& args)
{
    // The arguments are const, so the options are completed in a copy. The folder and the key have
    // to be taken from install, because DefineInstallPlace stores them there for both subcommands;
    // without these two lines uninstall would ignore the DIR and --key that were typed.
    care::UninstallOptions options = args.uninstall;
    options.directory = args.install.directory;
    options.key = args.install.key;
    return care::UninstallPet(options);
}

int Open(const Arguments& args) { return care::AskServerForPanel(care::FindPanelRequest(args.panel)); }

// The file by its wide name: a folder outside the ANSI code page works too.
int Export(const Arguments& args) { return care::ExportPet(care::WideArgument(args.backupFile)); }

int Import(const Arguments& args)
{
    // DefineImport has made sure that exactly one of the two was given, so backupFile is not empty
    // for want of an argument when latest is false.
    return args.latest ? care::ImportLatestBackup() : care::ImportPet(care::WideArgument(args.backupFile));
}

void DefineImport(CLI::App& sub, Arguments& args)
{
    // Not marked as required, because --latest can stand in for it; excludes below refuses a
    // command line that has both.
    CLI::Option* file = sub.add_option("FILE", args.backupFile, "the pet's backup, a JSON file");
    sub.add_flag("--latest", args.latest, "the newest of the server's daily backups")->excludes(file);
    // Refuses a command line that has neither, which excludes cannot express. The callback runs
    // only when import is the subcommand parsed, so other subcommands are not asked for a file. It
    // throws CLI11's own parse error, so the mistake is handled like any other missing argument.
    sub.callback([&sub, file] {
        if (file->count() == 0 && sub.get_option("--latest")->count() == 0) {
            throw CLI::RequiredError("FILE or --latest");
        }
    });
}

int Backups(const Arguments&) { return care::ListDailyBackupFiles(); }

int Doctor(const Arguments&) { return care::RunDoctor(); }

void DefineBackupFile(CLI::App& sub, Arguments& args)
{
    sub.add_option("FILE", args.backupFile, "the pet's backup, a JSON file")->required();
}

void DefineWatch(CLI::App& sub, Arguments& args)
{
    sub.add_option("--count", args.watch.count, "exit after this many updates")->check(CLI::Range(1, INT_MAX));
    // Sets two fields at once: replyUse tells that the option was given at all, so that object 0
    // can be asked for and is not mistaken for no reply. The function runs during parsing and
    // writes through the reference to args.
    sub.add_option_function<int32_t>(
        "--reply-use",
        [&args](const int32_t& object) {
            args.watch.replyUse = true;
            args.watch.replyObject = object;
        },
        "answer each update by sending PetUseObj(OBJECT) before returning");
    sub.add_option("--timeout", args.watch.timeoutSeconds, "give up after this many seconds (exit 4)")
        ->check(CLI::Range(1, kLongestWatchSeconds));
}

void DefineStart(CLI::App& sub, Arguments& args)
{
    sub.add_option("--exe", args.exe,
                   std::string("server program; default: ") + care::kServerProgram + " next to companion.exe");
}

// Used by install and uninstall alike, and writes into args.install for both; Uninstall copies the
// values over.
void DefineInstallPlace(CLI::App& sub, Arguments& args)
{
    sub.add_option("DIR", args.install.directory, "installation folder")->required();
    sub.add_option("--key", args.install.key,
                   std::string("settings key below HKEY_CURRENT_USER; default: ") + care::kProductRootPath);
}

void DefineInstall(CLI::App& sub, Arguments& args)
{
    DefineInstallPlace(sub, args);
    sub.add_option("--catalogue", args.install.catalogue, "binary catalogue to install")->required();
    sub.add_option("--media", args.install.media, "folder holding Images\\*.bmp, Photos\\*.bmp, Sounds\\*.wav");
    sub.add_option("--name", args.install.name, "owner's name (default: the stored one, else Demo Owner)");
    sub.add_option("--city", args.install.city, "owner's city (default: the stored one, else Cardiff)");
    sub.add_option("--country", args.install.country, "owner's country (default: the stored one, else Wales)");
    sub.add_option("--placed", args.install.placed, "a file that Setup places in DIR: listed as the installation's");
    sub.add_option("--dropped", args.install.dropped,
                   "a file that Setup no longer places in DIR: removed when it is Care Depot's, and unlisted");
    sub.add_option("--made", args.install.made, "write the files and folders this run made into this file");
    sub.add_flag("--check", args.install.checkOnly, "only say whether DIR can take the installation; write nothing");
}

void DefineUninstall(CLI::App& sub, Arguments& args)
{
    DefineInstallPlace(sub, args);
    sub.add_flag("--keep-settings", args.uninstall.keepSettings,
                 "leave the settings key, and with it the pet, its backups and the score-board page");
    sub.add_option("--payload", args.uninstall.payload,
                   "a folder laid out as an installation: files in DIR that hold the same bytes are removed too");
    sub.add_option("--carry-to", args.uninstall.carryTo,
                   "move the owner's photos and the pet's backups into this installation folder first");
    sub.add_option("--report", args.uninstall.report, "write what is left of DIR into this file");
    // Needs --payload because the files are removed only while they match it, and cannot be
    // combined with --carry-to. CLI11 refuses a wrong combination while parsing, before anything
    // is removed.
    sub.add_option("--undo", args.uninstall.undo,
                   "remove only what install --made wrote into this file (files while they match --payload)")
        ->needs("--payload")
        ->excludes("--carry-to");
}

void DefineOpen(CLI::App& sub, Arguments& args)
{
    // IsMember refuses an unknown panel while parsing, so Open can look the name up without
    // handling a miss.
    sub.add_option("PANEL", args.panel, "panel to open")->required()->check(CLI::IsMember(care::PanelNames()));
}

void DefinePress(CLI::App& sub, Arguments& args)
{
    sub.add_option("PANEL", args.panel, "an open panel")->required()->check(CLI::IsMember(care::PanelNames()));
    sub.add_option("CONTROL", args.control, "the button's control id")->required();
}

// For subcommands without options: RunCompanion calls define for every row of the table without
// testing for null.
void DefineNothing(CLI::App&, Arguments&) {}

// One subcommand: define binds its options to fields of Arguments before parsing, and run reads
// those fields afterwards.
struct ToolCommand {
    const char* name;
    const char* help;
    void (*define)(CLI::App& sub, Arguments& args);
    int (*run)(const Arguments& args);
};

// RunCompanion finds the function to run by position, so a new subcommand needs only a row here.
const ToolCommand kToolCommands[] = {
    {"watch", "Act as the pet program's window and print each PetUpdateShare", DefineWatch, WatchServer},
    {"status", "Say whether a server runs, with its window, process and day count", DefineNothing, ReportStatus},
    {"quit", "Close the server and wait for its process to end", DefineNothing, QuitServer},
    {"start", "Start the server hidden and wait for its window", DefineStart, StartServer},
    {"press", "Press a button of an open panel, as a click would", DefinePress, PressButton},
    {"install", "Lay out an installation folder and write its settings", DefineInstall, Install},
    {"uninstall", "Remove an installation's settings and the files and folders it made", DefineUninstall, Uninstall},
    {"open", "Open a panel, starting the server first when none runs", DefineOpen, Open},
    {"export", "Back up the pet's lasting state to a JSON file", DefineBackupFile, Export},
    {"import", "Restore the pet from a backup (the server must not be running)", DefineImport, Import},
    {"backups", "List the server's daily backups of the pet, newest first", DefineNothing, Backups},
    {"doctor", "Check the installation without the server and say what to do (exit 2: no settings)", DefineNothing,
     Doctor},
};

const char kFooter[] =
    "Exit codes: 0 done; 1 bad input or a file or registry failure; 2 no server\n"
    "running (or it could not be started); 3 the server did not answer in 10 s or\n"
    "went away; 4 watch --timeout ran out.";

}  // namespace

namespace care {

int RunCompanion(int argc, char** argv)
{
    CLI::App app{"Drives a running Care Depot server, and installs or removes an installation."};
    care::SetUpCommandLine(app, "companion", kFooter);
    // The options hold references to the fields of this object, so it must be the same one from
    // definition through parsing to run.
    Arguments args;
    care::DefineRequestCommands(app, args.request);
    // Filled in step with kToolCommands: entry n here belongs to row n there. Nothing may be added
    // or skipped on one side only.
    std::vector<CLI::App*> toolSubcommands;
    for (const ToolCommand& command : kToolCommands) {
        CLI::App* sub = app.add_subcommand(command.name, command.help);
        command.define(*sub, args);
        toolSubcommands.push_back(sub);
    }
    // A false result means the run ends here, with the exit code that was put into refused.
    if (int refused = kExitOk; !care::ParseCommandLine(app, argc, argv, refused)) {
        return refused;
    }
    // The request subcommands were defined elsewhere and are tried first; only when none of them
    // was chosen does the search go on to the tool commands.
    if (int answered = kExitOk; care::RunChosenRequest(app, args.request, answered)) {
        return answered;
    }
    for (size_t n = 0; n < toolSubcommands.size(); ++n) {
        // For instance, when "start" was typed, the entry with n = 3 is the parsed one, and row 3
        // of the table runs StartServer.
        if (toolSubcommands[n]->parsed()) {
            return kToolCommands[n].run(args);
        }
    }
    return kExitFailure;  // require_subcommand keeps this from happening
}

}  // namespace care
