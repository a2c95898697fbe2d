#include "companion/request_commands.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "catalogue/catalogue_image.h"
#include "companion/panel_requests.h"
#include "companion/server_link.h"
#include "settings/settings_store.h"
#include "transport/request_blocks.h"
#include "transport/request_messages.h"

namespace care {

namespace {

constexpr int32_t kLargestCapacity = 1 << 20;
constexpr int kLargestRepeat = 1000000;
constexpr size_t kValueBytes = sizeof(int32_t);  // each value in a request block

// PetGetObjectAttr: the server writes the text area (an empty text at least)
// whenever it answers, so this byte still in place means it answered nothing.
constexpr uint8_t kUnansweredMarker = 0xFF;

// What a request subcommand takes on its command line and how it becomes
// the message's argument or request block.
enum class Input {
    kNothing,       // lParam 0
    kObject,        // OBJECT as lParam
    kFlag,          // 0 or 1 as lParam
    kAmount,        // signed AMOUNT as lParam, sent --repeat times
    kWindow,        // a window handle as lParam
    kPanel,         // PANEL picks one of the seven invoke requests
    kStatsObject,   // StatsBlock with OBJECT
    kStatsDeltas,   // StatsBlock with eight deltas
    kStatsOut,      // StatsBlock to be filled
    kTypeQuery,     // ObjectQueryBlock with OBJECT and NAME
    kAttrQuery,     // ObjectQueryBlock with OBJECT and --capacity
    kParamObject,   // ParamBlock with OBJECT
};

// How the answer is printed.
enum class Output { kSent, kStats, kYesNo, kAttributes, kParams, kDays };

struct RequestCommand {
    const char* name;
    RequestId id;  // kPanel: chosen by the panel instead
    const char* help;
    Input input;
    Output output;
};

const RequestCommand kRequestCommands[] = {
    {"stats-obj", kPetStatsObj, "Apply an object's effects to the statistics (PetStatsObj)", Input::kStatsObject,
     Output::kSent},
    {"stats-exp", kPetStatsExp, "Add eight deltas to the statistics (PetStatsExp)", Input::kStatsDeltas,
     Output::kSent},
    {"stats", kPetStatsGet, "Print the eight statistics (PetStatsGet)", Input::kStatsOut, Output::kStats},
    {"object-type", kPetGetObjectType, "Print yes or no: is the object of this type? (PetGetObjectType)",
     Input::kTypeQuery, Output::kYesNo},
    {"object-attr", kPetGetObjectAttr, "Print an object's attribute string (PetGetObjectAttr)",
     Input::kAttrQuery, Output::kAttributes},
    {"params", kPetParamGet, "Print an object's four parameters (PetParamGet)", Input::kParamObject,
     Output::kParams},
    {"invoke", kPetInvokeStats, "Open one of the server's panels (PetInvoke...)", Input::kPanel, Output::kSent},
    {"use", kPetUseObj, "Use an object (PetUseObj)", Input::kObject, Output::kSent},
    {"visible", kPetVisible, "Tell the server whether the pet is visible (PetVisible)", Input::kFlag,
     Output::kSent},
    {"add-money", kPetAddMoney, "Add a signed amount to the money (PetAddMoney)", Input::kAmount,
     Output::kSent},
    {"days", kPetGetDays, "Print the pet's day count (PetGetDays)", Input::kNothing, Output::kDays},
    {"tidy", kPetTidyRegistry, "Ask the server to tidy its settings (PetTidyRegistry)", Input::kNothing,
     Output::kSent},
    {"main-window", kPetMainWindow, "Name a window as the pet program's window (PetMainWindow)",
     Input::kWindow, Output::kSent},
};

// A request ready to send: its message, its argument and its block (empty
// when the request has none).
struct PreparedRequest {
    RequestId id;
    LPARAM argument;
    std::vector<uint8_t> block;
};

int ParseWindow(const std::string& text, HWND* window)
{
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = text.c_str() + (hex ? 2 : 0);
    char* end = nullptr;
    errno = 0;
    const unsigned long long value = std::strtoull(digits, &end, hex ? 16 : 10);
    if (*digits == '\0' || *digits == '-' || *digits == '+' || *end != '\0' || errno == ERANGE ||
        value > UINTPTR_MAX) {
        return Complain(kExitFailure, "\"" + text + "\" is not a window handle (decimal or 0x hex)");
    }
    *window = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
    return kExitOk;
}

std::vector<uint8_t> QueryBlock(int32_t object, int32_t result, size_t textSize)
{
    std::vector<uint8_t> block(std::max(kQueryBlockText + textSize, kQueryBlockMinSize), 0);
    PutBlockValue(block, kQueryBlockObject, object);
    PutBlockValue(block, kQueryBlockResult, result);
    return block;
}

int PrepareRequest(const RequestCommand& command, const RequestArguments& args, PreparedRequest& request)
{
    request = {command.id, 0, {}};
    switch (command.input) {
    case Input::kNothing:
        break;
    case Input::kObject:
        request.argument = static_cast<LPARAM>(args.object);
        break;
    case Input::kFlag:
        request.argument = static_cast<LPARAM>(args.flag);
        break;
    case Input::kAmount:
        request.argument = static_cast<LPARAM>(args.amount);
        break;
    case Input::kWindow: {
        HWND window = nullptr;
        if (const int parsed = ParseWindow(args.window, &window); parsed != kExitOk) {
            return parsed;
        }
        request.argument = reinterpret_cast<LPARAM>(window);
        break;
    }
    case Input::kPanel:
        request.id = FindPanelRequest(args.panel).id;
        break;
    case Input::kStatsObject:
        request.block.assign(kStatsBlockSize, 0);
        PutBlockValue(request.block, kStatsBlockObject, args.object);
        break;
    case Input::kStatsDeltas:
        request.block.assign(kStatsBlockSize, 0);
        for (size_t n = 0; n < args.deltas.size(); ++n) {
            PutBlockValue(request.block, kStatsBlockValues + kValueBytes * n, args.deltas[n]);
        }
        break;
    case Input::kStatsOut:
        request.block.assign(kStatsBlockSize, 0);
        break;
    case Input::kTypeQuery:
        request.block = QueryBlock(args.object, 0, args.name.size() + 1);
        std::copy(args.name.begin(), args.name.end(), request.block.begin() + kQueryBlockText);
        break;
    case Input::kAttrQuery:
        request.block = QueryBlock(args.object, args.capacity, static_cast<size_t>(args.capacity));
        request.block[kQueryBlockText] = kUnansweredMarker;
        break;
    case Input::kParamObject:
        request.block.assign(kParamBlockSize, 0);
        PutBlockValue(request.block, kParamBlockObject, args.object);
        break;
    }
    return kExitOk;
}

void PrintAttributes(const std::vector<uint8_t>& block, int32_t capacity)
{
    const int32_t length = BlockValue(block, kQueryBlockResult);
    if (block[kQueryBlockText] == kUnansweredMarker && length == capacity) {
        std::cout << "attributes: (no answer; length " << length << ")\n";
    } else if (length >= 0 && length < capacity) {
        // Up to the terminator, which need not lie inside the block.
        const auto text = block.begin() + kQueryBlockText;
        std::cout << "attributes: \"" << std::string(text, std::find(text, block.end(), 0)) << "\" (length " << length
                  << ")\n";
    } else {
        std::cout << "attributes: (did not fit; length " << length << ")\n";
    }
}

void PrintAnswer(const RequestCommand& command, const RequestArguments& args, const PreparedRequest& request,
                 LRESULT answer)
{
    switch (command.output) {
    case Output::kSent:
        std::cout << "sent " << kRequestNames[request.id];
        if (args.repeat > 1) {
            std::cout << " " << args.repeat << " times";
        }
        std::cout << "\n";
        break;
    case Output::kStats:
        for (int n = 0; n < kStatCount; ++n) {
            std::cout << kStatValueNames[n] << ": "
                      << BlockValue(request.block, kStatsBlockValues + kValueBytes * n) << "\n";
        }
        break;
    case Output::kYesNo:
        std::cout << (BlockValue(request.block, kQueryBlockResult) != 0 ? "yes" : "no") << "\n";
        break;
    case Output::kAttributes:
        PrintAttributes(request.block, args.capacity);
        break;
    case Output::kParams:
        std::cout << "params:";
        for (int n = 0; n < kParamCount; ++n) {
            std::cout << " " << BlockValue(request.block, kParamBlockValues + kValueBytes * n);
        }
        std::cout << "\n";
        break;
    case Output::kDays:
        std::cout << "days: " << static_cast<int32_t>(answer) << "\n";
        break;
    }
}

int RunRequest(const RequestCommand& command, const RequestArguments& args)
{
    PreparedRequest request;
    if (const int prepared = PrepareRequest(command, args, request); prepared != kExitOk) {
        return prepared;
    }
    HWND server = nullptr;
    if (const int found = FindServer(&server); found != kExitOk) {
        return found;
    }
    LRESULT answer = 0;
    const std::vector<uint8_t> prepared = request.block;
    for (int n = 0; n < args.repeat; ++n) {
        request.block = prepared;  // each send asks the same question afresh
        const int sent = request.block.empty() ? SendRequest(server, request.id, request.argument, &answer)
                                               : WithBlock(server, request.id, request.block, request.argument,
                                                                 &answer);
        if (sent != kExitOk) {
            if (n > 0) {
                Complain(sent, "stopped after " + std::to_string(n) + " of " + std::to_string(args.repeat));
            }
            return sent;
        }
    }
    PrintAnswer(command, args, request, answer);
    return kExitOk;
}

void DefineRequest(CLI::App& sub, const RequestCommand& command, RequestArguments& args)
{
    if (command.input == Input::kAmount || command.input == Input::kAttrQuery || command.input == Input::kTypeQuery) {
        sub.add_option("--repeat", args.repeat, "send the request this many times (the last answer is printed)")
            ->capture_default_str()
            ->check(CLI::Range(1, kLargestRepeat));
    }
    switch (command.input) {
    case Input::kObject:
    case Input::kStatsObject:
    case Input::kParamObject:
    case Input::kTypeQuery:
    case Input::kAttrQuery:
        sub.add_option("OBJECT", args.object, "object number (catalogue record)")->required();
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
        sub.add_option("HWND", args.window, "window handle, decimal or 0x hex")->required();
        break;
    case Input::kPanel:
        sub.add_option("PANEL", args.panel, "panel to open")->required()->check(CLI::IsMember(PanelNames()));
        break;
    case Input::kStatsDeltas:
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
    for (const RequestCommand& command : kRequestCommands) {
        DefineRequest(*app.add_subcommand(command.name, command.help), command, args);
    }
}

bool RunChosenRequest(CLI::App& app, const RequestArguments& args, int& exitCode)
{
    for (const RequestCommand& command : kRequestCommands) {
        if (app.get_subcommand(command.name)->parsed()) {
            exitCode = RunRequest(command, args);
            return true;
        }
    }
    return false;
}

}  // namespace care
