/*
 * Turns a parsed command line into a request to the server. One table pairs each subcommand with
 * the shape of its arguments, a function that sends it and a function that prints the answer.
 * DefineRequestCommands walks the table to build the subcommands, and RunChosenRequest walks it
 * again to find the parsed one, so it needs the same app after parsing. Values travel from the
 * shared RequestArguments through the sender into an Answer, which is printed once every repeat
 * has succeeded.
 */
#include "companion/request_commands.h"

#include <windows.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "catalogue/catalogue_image.h"
#include "companion/panel_requests.h"
#include "companion/server_link.h"
#include "settings/settings_store.h"
#include "transport/request_messages.h"

namespace care {

namespace {

// 1,048,576 bytes, the most that --capacity can make ObjectAttr allocate for its reply.
constexpr int32_t kLargestCapacity = 1 << 20;
constexpr int kLargestRepeat = 1000000;

// What a request subcommand takes on its command line.
enum class Input {
    kNothing,
    kObject,     // OBJECT
    kFlag,       // VISIBLE, 0 or 1
    kAmount,     // signed AMOUNT, sent --repeat times
    kWindow,     // HWND
    kPanel,      // PANEL picks one of the seven invoke requests
    kDeltas,     // eight DELTAS
    kTypeQuery,  // OBJECT and NAME, --repeat
    kAttrQuery,  // OBJECT and --capacity, --repeat
};

// What the server answered, for the printing.
struct Answer {
    int32_t stats[CD_STAT_COUNT] = {};
    int32_t params[CD_PARAM_COUNT] = {};
    int32_t value = 0;  // is-type, attribute length, days
    std::vector<char> text;
};

// The window a command line names; the option's check has refused anything
// else, so this only converts.
bool ParseWindow(const std::string& text, HWND* window)
{
    // A bare "0x" is too short to count as hex. It is then read as decimal, stops at the x and is
    // refused below.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = text.c_str() + (hex ? 2 : 0);
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(digits, &end, hex ? 16 : 10);
    // strtoull would take a sign and wrap -1 round to a huge value, so a sign in first place is
    // refused here. *end catches trailing text such as "12ab", ERANGE catches numbers too large
    // for unsigned long long, and the UINTPTR_MAX test matters in a 32-bit build, where a handle
    // is narrower than the parsed value.
    if (*digits == '\0' || *digits == '-' || *digits == '+' || *end != '\0' || errno == ERANGE || value > UINTPTR_MAX) {
        return false;
    }
    *window = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
    return true;
}

cd_result StatsObject(const RequestArguments& args, Answer&) { return cd_stats_obj(args.object); }
cd_result StatsDeltas(const RequestArguments& args, Answer&) { return cd_stats_exp(args.deltas.data()); }
cd_result StatsGet(const RequestArguments&, Answer& answer) { return cd_stats_get(answer.stats); }
cd_result ObjectType(const RequestArguments& args, Answer& answer)
{
    return cd_object_type(args.object, args.name.c_str(), &answer.value);
}
cd_result ObjectAttr(const RequestArguments& args, Answer& answer)
{
    // Sized and zeroed again on each repeat, so no text from the previous send remains. With
    // --capacity 0 the vector is empty, and PrintAttributes does not read it for any length of 0
    // or more.
    answer.text.assign(static_cast<size_t>(args.capacity), '\0');
    return cd_object_attr(args.object, answer.text.data(), answer.text.size(), &answer.value);
}
cd_result ParamGet(const RequestArguments& args, Answer& answer) { return cd_param_get(args.object, answer.params); }
// The PANEL option accepts only names from PanelNames(), so the lookup is given a listed name.
cd_result Invoke(const RequestArguments& args, Answer&) { return SendPanelRequest(FindPanelRequest(args.panel)); }
cd_result UseObject(const RequestArguments& args, Answer&) { return cd_use_object(args.object); }
cd_result Visible(const RequestArguments& args, Answer&) { return cd_visible(args.flag); }
cd_result AddMoney(const RequestArguments& args, Answer&) { return cd_add_money(args.amount); }
cd_result GetDays(const RequestArguments&, Answer& answer) { return cd_get_days(&answer.value); }
cd_result TidyRegistry(const RequestArguments&, Answer&) { return cd_tidy_registry(); }
cd_result MainWindow(const RequestArguments& args, Answer&)
{
    HWND window = nullptr;
    // The option's validator only tests the text and drops the handle it parsed, so the conversion
    // is done again here.
    return ParseWindow(args.window, &window) ? cd_main_window(window) : CD_BAD_ARGUMENT;
}

const char* RequestName(RequestId id, const RequestArguments& args)
{
    // The id doubles as the index into kRequestNames. The invoke row carries one fixed id for all
    // panels, so its real id comes from the panel name; args.panel is looked up for that row alone
    // because it stays empty for the others.
    return kRequestNames[id == kPetInvokeStats ? FindPanelRequest(args.panel).id : id];
}

void PrintSent(RequestId id, const RequestArguments& args, const Answer&)
{
    std::cout << "sent " << RequestName(id, args);
    if (args.repeat > 1) {
        std::cout << " " << args.repeat << " times";
    }
    std::cout << "\n";
}

void PrintStats(RequestId, const RequestArguments&, const Answer& answer)
{
    for (int n = 0; n < CD_STAT_COUNT; ++n) {
        std::cout << kStatValueNames[n] << ": " << answer.stats[n] << "\n";
    }
}

void PrintYesNo(RequestId, const RequestArguments&, const Answer& answer)
{
    std::cout << (answer.value != 0 ? "yes" : "no") << "\n";
}

void PrintAttributes(RequestId, const RequestArguments& args, const Answer& answer)
{
    // The capacity includes the terminator, so the length must be strictly smaller: with 256
    // bytes, a length of 255 fits and 256 does not. The text is printed as a C string, which is
    // why the other case prints the length alone.
    if (answer.value < args.capacity) {
        std::cout << "attributes: \"" << answer.text.data() << "\" (length " << answer.value << ")\n";
    } else {
        std::cout << "attributes: (did not fit; length " << answer.value << ")\n";
    }
}

void PrintParams(RequestId, const RequestArguments&, const Answer& answer)
{
    std::cout << "params:";
    for (int32_t value : answer.params) {
        std::cout << " " << value;
    }
    std::cout << "\n";
}

void PrintDays(RequestId, const RequestArguments&, const Answer& answer)
{
    std::cout << "days: " << answer.value << "\n";
}

struct RequestCommand {
    const char* name;
    RequestId id;  // kPetInvokeStats stands for the panel's own
    const char* help;
    Input input;
    // Fills just the Answer fields its request returns; RunRequest turns the result into an exit
    // code and message.
    cd_result (*send)(const RequestArguments& args, Answer& answer);
    // Must read the same Answer fields that the row's send fills; requests that bring nothing back
    // use PrintSent.
    void (*print)(RequestId id, const RequestArguments& args, const Answer& answer);
};

// Names must be unique, since RunChosenRequest looks subcommands up by name. A row whose arguments
// have a new shape also needs an Input value and a case in DefineRequest.
const RequestCommand kRequestCommands[] = {
    {"stats-obj", kPetStatsObj, "Apply an object's effects to the statistics (PetStatsObj)", Input::kObject,
     StatsObject, PrintSent},
    {"stats-exp", kPetStatsExp, "Add eight deltas to the statistics (PetStatsExp)", Input::kDeltas, StatsDeltas,
     PrintSent},
    {"stats", kPetStatsGet, "Print the eight statistics (PetStatsGet)", Input::kNothing, StatsGet, PrintStats},
    {"object-type", kPetGetObjectType, "Print yes or no: is the object of this type? (PetGetObjectType)",
     Input::kTypeQuery, ObjectType, PrintYesNo},
    {"object-attr", kPetGetObjectAttr, "Print an object's attribute string (PetGetObjectAttr)", Input::kAttrQuery,
     ObjectAttr, PrintAttributes},
    {"params", kPetParamGet, "Print an object's four parameters (PetParamGet)", Input::kObject, ParamGet, PrintParams},
    {"invoke", kPetInvokeStats, "Open one of the server's panels (PetInvoke...)", Input::kPanel, Invoke, PrintSent},
    {"use", kPetUseObj, "Use an object (PetUseObj)", Input::kObject, UseObject, PrintSent},
    {"visible", kPetVisible, "Tell the server whether the pet is visible (PetVisible)", Input::kFlag, Visible,
     PrintSent},
    {"add-money", kPetAddMoney, "Add a signed amount to the money (PetAddMoney)", Input::kAmount, AddMoney, PrintSent},
    {"days", kPetGetDays, "Print the pet's day count (PetGetDays)", Input::kNothing, GetDays, PrintDays},
    {"tidy", kPetTidyRegistry, "Ask the server to tidy its settings (PetTidyRegistry)", Input::kNothing, TidyRegistry,
     PrintSent},
    {"main-window", kPetMainWindow, "Name a window as the pet program's window (PetMainWindow)", Input::kWindow,
     MainWindow, PrintSent},
};

int RunRequest(const RequestCommand& command, const RequestArguments& args)
{
    // Shared by all repeats, so the printer sees the values of the last send.
    Answer answer;
    for (int n = 0; n < args.repeat; ++n) {
        const int sent = CheckRequest(command.send(args, answer), RequestName(command.id, args));
        if (sent != kExitOk) {
            // n counts the sends that succeeded: if the third of five fails, n is 2 and the
            // message says "stopped after 2 of 5". Those sends are not taken back. A failure on
            // the first send needs no such line.
            if (n > 0) {
                ReportError(sent, "stopped after " + std::to_string(n) + " of " + std::to_string(args.repeat));
            }
            return sent;
        }
    }
    command.print(command.id, args, answer);
    return kExitOk;
}

void DefineRequest(CLI::App& sub, const RequestCommand& command, RequestArguments& args)
{
    // Subcommands without --repeat keep the default of 1 and are sent once. The lower bound of 1
    // matters: 0 would skip the loop in RunRequest and print an answer that no server gave.
    if (command.input == Input::kAmount || command.input == Input::kAttrQuery || command.input == Input::kTypeQuery) {
        sub.add_option("--repeat", args.repeat, "send the request this many times (the last answer is printed)")
            ->capture_default_str()
            ->check(CLI::Range(1, kLargestRepeat));
    }
    // Positionals are filled in the order they are added, so the OBJECT shared by three shapes is
    // added before the switch below adds NAME: "object-type 12 food" gives object 12 and name
    // "food".
    switch (command.input) {
    case Input::kObject:
    case Input::kTypeQuery:
    case Input::kAttrQuery:
        sub.add_option("OBJECT", args.object, "object number (catalogue record)")
            ->required()
            ->check(CLI::Range(0, INT32_MAX));
        break;
    default:
        break;
    }
    switch (command.input) {
    case Input::kFlag:
        sub.add_option("VISIBLE", args.flag, "1: visible, 0: hidden")->required()->check(CLI::Range(0, 1));
        break;
    case Input::kAmount:
        sub.add_option("AMOUNT", args.amount, "signed amount")->required();
        break;
    case Input::kWindow:
        sub.add_option("HWND", args.window, "window handle, decimal or 0x hex")
            ->required()
            ->check(CLI::Validator(
                [](std::string& text) {
                    // CLI11 takes an empty string from a validator as acceptance and anything else
                    // as the error to show.
                    HWND window = nullptr;
                    return ParseWindow(text, &window) ? std::string()
                                                      : "\"" + text + "\" is not a window handle (decimal or 0x hex)";
                },
                "HWND"));
        break;
    case Input::kPanel:
        sub.add_option("PANEL", args.panel, "panel to open")->required()->check(CLI::IsMember(PanelNames()));
        break;
    case Input::kDeltas:
        // StatsDeltas passes only a pointer to the values, without a length, so the count has to
        // be enforced here.
        sub.add_option("DELTAS", args.deltas, "eight signed deltas, Health first")->required()->expected(kStatCount);
        break;
    case Input::kTypeQuery:
        sub.add_option("NAME", args.name, "type name to compare with")->required();
        break;
    case Input::kAttrQuery:
        sub.add_option("--capacity", args.capacity, "room for the text, terminator included")
            ->capture_default_str()
            ->check(CLI::Range(0, kLargestCapacity));
        break;
    default:
        break;
    }
}
}  // namespace

void DefineRequestCommands(CLI::App& app, RequestArguments& args)
{
    // All subcommands bind to the same args by reference, so args must still exist when app
    // parses.
    for (const RequestCommand& command : kRequestCommands) {
        DefineRequest(*app.add_subcommand(command.name, command.help), command, args);
    }
}

bool RunChosenRequest(CLI::App& app, const RequestArguments& args, int& exitCode)
{
    // get_subcommand throws for an unknown name, so DefineRequestCommands must have run on this
    // app first.
    for (const RequestCommand& command : kRequestCommands) {
        if (app.get_subcommand(command.name)->parsed()) {
            exitCode = RunRequest(command, args);
            return true;
        }
    }
    // exitCode is left untouched here, so the caller can go on to try other subcommands.
    return false;
}

}  // namespace care
