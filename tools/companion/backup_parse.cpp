/*
 * Turns the text of a backup file into a PetBackup, or into a reason for refusing it. ParseBackup
 * looks at the raw bytes first, then parses the JSON while noting repeated keys, and hands the
 * tree to ReadBackup, which checks kind and version before it lets one reader after another fill
 * its section. The first fault ends the reading, so after a false return the PetBackup may be
 * partly filled and must not be used. Faults in the content travel through NotABackup, which sets
 * the message and yields the false that each reader passes up.
 */
#include "companion/backup_parse.h"

#include <windows.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "common/wide_text.h"
#include "settings/settings_store.h"

namespace care {

namespace {

using Json = nlohmann::ordered_json;

// A field missing from this list makes ReadBackup refuse the file, so a field added to the format
// must be added here too. Those listed here but not in kRequiredFields (start date, its text,
// user, panels) may be absent.
const char* const kTopFields[] = {kBackupKindField,          kBackupVersionField, kBackupStatisticsField,
                                  kBackupMoneyField,         kBackupOwnedField,   kBackupStartDateField,
                                  kBackupStartDateTextField, kBackupUserField,    kBackupPanelsField};
const char* const kRequiredFields[] = {kBackupKindField, kBackupVersionField, kBackupStatisticsField, kBackupMoneyField,
                                       kBackupOwnedField};
const char* const kOwnedEntryFields[] = {"object", "name", "count"};
const char* const kPositionFields[] = {"x", "y"};

// The JSON library stores a parsed number without a minus sign as unsigned, so that case is
// compared as uint64_t: 18446744073709551615 would otherwise turn into -1. That branch does not
// look at lowest, so callers must pass a lowest of 0 or less and a highest of 0 or more. A number
// written as 1.0 is a float and is refused.
bool IsWhole(const Json& value, int64_t lowest, int64_t highest)
{
    if (value.is_number_unsigned()) {
        return value.get<uint64_t>() <= static_cast<uint64_t>(highest);
    }
    return value.is_number_integer() && value.get<int64_t>() >= lowest && value.get<int64_t>() <= highest;
}

bool IsInt32(const Json& value)
{
    return IsWhole(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
}

// The result points into the table and not into name, so it stays valid after the parsed JSON is
// gone.
template <size_t N>
const char* FindListedName(const std::string& name, const char* const (&names)[N])
{
    for (const char* known : names) {
        if (name == known) {
            return known;
        }
    }
    return nullptr;
}

// Every key of object is one of names; the first that is not, or "".
template <size_t N>
std::string UnknownKey(const Json& object, const char* const (&names)[N])
{
    for (const auto& [key, value] : object.items()) {
        if (FindListedName(key, names) == nullptr) {
            return key;
        }
    }
    return "";
}

// A key of the file, quoted for a message as names are shown.
std::string Quoted(const std::string& utf8)
{
    std::wstring wide;
    // Text that cannot be widened as UTF-8 is taken byte by byte, so that the message still has
    // something to show.
    if (!WidenText(utf8, CP_UTF8, wide)) {
        wide.assign(utf8.begin(), utf8.end());
    }
    return "\"" + ShownName(wide) + "\"";
}

// Returns false in every case, so that a check can set the reason and refuse in one return
// statement.
bool NotABackup(std::string& why, const std::string& reason)
{
    why = "is not a pet backup: " + reason;
    return false;
}

bool ReadStatistics(const Json& values, PetBackup& backup, std::string& why)
{
    if (!values.is_object()) {
        return NotABackup(why, "\"statistics\" is not an object");
    }
    if (const std::string unknown = UnknownKey(values, kStatValueNames); !unknown.empty()) {
        return NotABackup(why, "\"statistics\" has an unknown statistic " + Quoted(unknown));
    }
    // The place of a name in kStatValueNames is its index in backup.stats; the order of the keys
    // in the file does not matter.
    for (int n = 0; n < kBackupStatCount; ++n) {
        const char* name = kStatValueNames[n];
        if (!values.contains(name)) {
            return NotABackup(why, std::string("\"statistics\" lacks \"") + name + "\"");
        }
        // The range is checked before get, which converts a number to int32_t without complaint
        // even when it does not fit.
        if (!IsInt32(values[name])) {
            return NotABackup(why, std::string("statistic \"") + name + "\" is not a whole 32-bit number");
        }
        backup.stats[n] = values[name].get<int32_t>();
    }
    return true;
}

bool ReadOwned(const Json& list, PetBackup& backup, std::string& why)
{
    if (!list.is_array()) {
        return NotABackup(why, "\"owned\" is not a list");
    }
    // Object numbers met so far: a second entry for object 3 is refused, since the two counts
    // could disagree. An empty list is accepted.
    std::set<int32_t> seen;
    for (const Json& entry : list) {
        // The order of the tests matters: looking up a key that a const JSON object lacks is
        // undefined, so contains comes before each lookup. The count may be negative; only the
        // object number must be 0 or more.
        if (!entry.is_object() || !UnknownKey(entry, kOwnedEntryFields).empty() || !entry.contains("object") ||
            !IsWhole(entry["object"], 0, std::numeric_limits<int32_t>::max()) || !entry.contains("name") ||
            !entry["name"].is_string() || !entry.contains("count") || !IsInt32(entry["count"])) {
            return NotABackup(why,
                              "each owned entry needs just \"object\" (0 or more), \"name\" and a whole "
                              "32-bit \"count\"");
        }
        const int32_t object = entry["object"].get<int32_t>();
        if (!seen.insert(object).second) {
            return NotABackup(why, "object " + std::to_string(object) + " is listed twice");
        }
        backup.owned.push_back({object, entry["name"].get<std::string>(), entry["count"].get<int32_t>()});
    }
    return true;
}

bool ReadUser(const Json& user, PetBackup& backup, std::string& why)
{
    if (!user.is_object()) {
        return NotABackup(why, "\"user\" is not an object");
    }
    for (const auto& [name, value] : user.items()) {
        const char* known = FindListedName(name, kBackupUserValues);
        if (known == nullptr || !value.is_string()) {
            return NotABackup(why, "\"user\" holds " + Quoted(name) + ", which is not a user detail text");
        }
        const std::string text = value.get<std::string>();
        if (text.find('\0') != std::string::npos) {
            return NotABackup(why, "user detail \"" + name + "\" holds a NUL character");
        }
        backup.user.emplace_back(known, text);
    }
    return true;
}

bool ReadPanels(const Json& panels, PetBackup& backup, std::string& why)
{
    if (!panels.is_object()) {
        return NotABackup(why, "\"panels\" is not an object");
    }
    for (const auto& [name, position] : panels.items()) {
        if (FindListedName(name, kPanelPositionNames) == nullptr || !position.is_object() ||
            !UnknownKey(position, kPositionFields).empty() || !position.contains("x") || !position.contains("y")) {
            return NotABackup(why, "\"panels\" holds " + Quoted(name) + ", which is not a panel with x and y");
        }
        // Both ends are allowed, so -32767 passes and -32768 does not.
        if (!IsWhole(position["x"], -kLargestPanelCoordinate, kLargestPanelCoordinate) ||
            !IsWhole(position["y"], -kLargestPanelCoordinate, kLargestPanelCoordinate)) {
            return NotABackup(why, "the position of panel " + Quoted(name) + " is not within -32767 to 32767");
        }
        backup.panels.push_back({name, position["x"].get<int32_t>(), position["y"].get<int32_t>()});
    }
    return true;
}

bool ReadBackup(const Json& file, uint64_t now, PetBackup& backup, std::string& why)
{
    // Kind and version come before the field checks, so that some other JSON file is refused for
    // what it is and not for its first unfamiliar field. A value of another type simply compares
    // unequal.
    if (!file.is_object() || !file.contains(kBackupKindField) || file[kBackupKindField] != kBackupKind) {
        return NotABackup(why, std::string("it has no \"kind\": \"") + kBackupKind + "\"");
    }
    if (!file.contains(kBackupVersionField) || file[kBackupVersionField] != kBackupVersion) {
        return NotABackup(why, "its \"version\" is not " + std::to_string(kBackupVersion));
    }
    if (const std::string unknown = UnknownKey(file, kTopFields); !unknown.empty()) {
        return NotABackup(why, "it has a field " + Quoted(unknown) + " that no backup has");
    }
    // The readers below look these fields up without asking again, so all of them must be known to
    // exist by then.
    for (const char* field : kRequiredFields) {
        if (!file.contains(field)) {
            return NotABackup(why, std::string("it lacks \"") + field + "\"");
        }
    }
    if (!ReadStatistics(file[kBackupStatisticsField], backup, why)) {
        return false;
    }
    if (!IsWhole(file[kBackupMoneyField], 0, std::numeric_limits<uint32_t>::max())) {
        return NotABackup(why, "\"money\" is not a whole number from 0 to 4294967295");
    }
    backup.money = file[kBackupMoneyField].get<uint32_t>();
    if (!ReadOwned(file[kBackupOwnedField], backup, why)) {
        return false;
    }
    // Negative and fractional numbers are not unsigned and fail the first test. hasStartDate is
    // set last, so it is true only for a date that passed both tests.
    if (file.contains(kBackupStartDateField)) {
        if (!file[kBackupStartDateField].is_number_unsigned()) {
            return NotABackup(why, "\"startDate\" is not a whole number of 100 ns since 1601");
        }
        backup.startDate = file[kBackupStartDateField].get<uint64_t>();
        if (backup.startDate > now) {
            return NotABackup(why, "its \"startDate\" (" + std::to_string(backup.startDate) + ") lies in the future");
        }
        backup.hasStartDate = true;
    }
    // Only the type of this text is checked; it is neither stored nor compared with startDate.
    if (file.contains(kBackupStartDateTextField) && !file[kBackupStartDateTextField].is_string()) {
        return NotABackup(why, "\"startDateUtc\" is not a text");
    }
    if (file.contains(kBackupUserField) && !ReadUser(file[kBackupUserField], backup, why)) {
        return false;
    }
    if (file.contains(kBackupPanelsField) && !ReadPanels(file[kBackupPanelsField], backup, why)) {
        return false;
    }
    return true;
}

// Must run before the search for NUL bytes, which would refuse most such files with a less helpful
// reason. For example, the bytes '{', 0, '"', 0 match the first pattern without a mark.
bool LooksLikeUtf16(const std::string& text)
{
    if (text.size() >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF'))) {
        return true;
    }
    // Without a byte-order mark: ASCII in UTF-16 has a zero in every other byte.
    return text.size() >= 4 && ((text[1] == '\0' && text[3] == '\0' && text[0] != '\0') ||
                                (text[0] == '\0' && text[2] == '\0' && text[1] != '\0'));
}

}  // namespace

bool ParseBackup(const std::string& text, uint64_t now, PetBackup& backup, std::string& why)
{
    // Clears what the caller's object held, since the readers append to its lists and leave absent
    // fields alone.
    backup = PetBackup{};
    if (LooksLikeUtf16(text)) {
        why = "is a UTF-16 text file, not a pet backup (a backup is UTF-8 JSON)";
        return false;
    }
    if (text.find('\0') != std::string::npos) {
        return NotABackup(why, "it holds a NUL byte");
    }
    // The parser keeps the last of two equal keys without a word; a backup
    // that says two things is refused instead.
    std::vector<std::set<std::string>> open;
    std::string twice;
    // Keeps one set of keys for each object still open, so a key is compared only with those of
    // its own object: "name" may occur in every owned entry, but twice in one entry is noted. Only
    // the first repeat is kept for the message. Returning true keeps every value in the tree.
    const Json::parser_callback_t noteKeys = [&open, &twice](int, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::object_start) {
            open.emplace_back();
        } else if (event == Json::parse_event_t::object_end && !open.empty()) {
            open.pop_back();
        } else if (event == Json::parse_event_t::key && !open.empty() &&
                   !open.back().insert(parsed.get<std::string>()).second && twice.empty()) {
            twice = parsed.get<std::string>();
        }
        return true;
    };
    // With false as the last argument a syntax error throws nothing and gives a discarded value,
    // which is tested next.
    const Json file = Json::parse(text, noteKeys, false);
    if (file.is_discarded()) {
        why = "is not valid JSON";
        return false;
    }
    if (!twice.empty()) {
        return NotABackup(why, "the key " + Quoted(twice) + " is given twice");
    }
    return ReadBackup(file, now, backup, why);
}

}  // namespace care
