#include "companion/pet_backup.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/handles.h"
#include "catalogue/object_database.h"
#include "companion/server_link.h"
#include "panels/framework/panel_table.h"
#include "settings/settings_store.h"
#include "state/pet_state.h"

namespace care {

namespace {

using Json = nlohmann::ordered_json;

// Names the file as a backup of a pet, so that any other JSON is refused.
constexpr char kBackupKind[] = "Care Depot pet";
constexpr int kBackupVersion = 1;

constexpr char kKindField[] = "kind";
constexpr char kVersionField[] = "version";
constexpr char kStatisticsField[] = "statistics";
constexpr char kMoneyField[] = "money";
constexpr char kOwnedField[] = "owned";
constexpr char kStartDateField[] = "startDate";
constexpr char kStartDateTextField[] = "startDateUtc";  // for the reader only; import ignores it
constexpr char kUserField[] = "user";
constexpr char kPanelsField[] = "panels";

const char* const kUserValues[] = {kUserNameValue, kUserCityValue, kUserCountryValue};

int Fail(const std::string& message) { return Complain(kExitFailure, message); }

std::string RootName() { return std::string("HKCU\\") + kProductRootPath; }

// Stored texts are in the ANSI code page; JSON is UTF-8. Empty on failure.
bool ConvertText(const std::string& text, UINT from, UINT to, std::string& converted)
{
    converted.clear();
    if (text.empty()) {
        return true;
    }
    const int wide = ::MultiByteToWideChar(from, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()),
                                           nullptr, 0);
    if (wide <= 0) {
        return false;
    }
    std::wstring middle(static_cast<size_t>(wide), L'\0');
    ::MultiByteToWideChar(from, 0, text.data(), static_cast<int>(text.size()), middle.data(), wide);
    BOOL lossy = FALSE;
    BOOL* lossyOut = to == CP_UTF8 ? nullptr : &lossy;
    const DWORD flags = to == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int bytes = ::WideCharToMultiByte(to, flags, middle.data(), wide, nullptr, 0, nullptr, lossyOut);
    if (bytes <= 0 || lossy) {
        return false;
    }
    converted.assign(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(to, flags, middle.data(), wide, converted.data(), bytes, nullptr, nullptr);
    return true;
}

std::string ToUtf8(const std::string& ansi)
{
    std::string utf8;
    return ConvertText(ansi, CP_ACP, CP_UTF8, utf8) ? utf8 : std::string();
}

bool ReadDword(HKEY key, const char* name, uint32_t& value)
{
    return ReadSettingValue(key, name, &value, sizeof(value)) == static_cast<int32_t>(sizeof(value));
}

bool ReadText(HKEY key, const char* name, DWORD size, std::string& text)
{
    std::vector<char> buffer(size, '\0');
    const int32_t read = ReadSettingValue(key, name, buffer.data(), size);
    if (read < 0) {
        return false;
    }
    text.assign(buffer.data(), strnlen(buffer.data(), static_cast<size_t>(read)));
    return true;
}

std::string DescribeFileTime(uint64_t fileTime)
{
    FILETIME time{static_cast<DWORD>(fileTime), static_cast<DWORD>(fileTime >> 32)};
    SYSTEMTIME utc{};
    if (!::FileTimeToSystemTime(&time, &utc)) {
        return "";
    }
    char text[32];
    std::snprintf(text, sizeof(text), "%04u-%02u-%02u %02u:%02u:%02u", utc.wYear, utc.wMonth, utc.wDay, utc.wHour,
                  utc.wMinute, utc.wSecond);
    return text;
}

void ExportStatistics(Json& backup)
{
    RegKey stats = OpenStatsKey(KEY_QUERY_VALUE);
    if (!stats) {
        return;
    }
    Json values = Json::object();
    for (const char* name : kStatValueNames) {
        uint32_t value = 0;
        if (ReadDword(stats.Get(), name, value)) {
            values[name] = static_cast<int32_t>(value);
        }
    }
    backup[kStatisticsField] = values;
}

void ExportOwned(HKEY root, Json& backup)
{
    std::vector<int32_t> counts(kOwnedItemsReadSize / sizeof(int32_t), 0);
    const int32_t read = ReadSettingValue(root, kOwnedItemsValue, counts.data(), kOwnedItemsReadSize);
    if (read < 0) {
        return;
    }
    // Names come from the installed catalogue; a backup is still made without it.
    const bool named = LoadObjectDatabase() != 0;
    Json owned = Json::array();
    for (int32_t object = 0; object < read / static_cast<int32_t>(sizeof(int32_t)); ++object) {
        if (counts[static_cast<size_t>(object)] == 0) {
            continue;
        }
        const ObjectRecord* record = named ? FindObject(object) : nullptr;
        owned.push_back({{"object", object},
                         {"name", record != nullptr ? ToUtf8(record->displayName) : ""},
                         {"count", counts[static_cast<size_t>(object)]}});
    }
    ReleaseObjectDatabase();
    backup[kOwnedField] = owned;
}

void ExportStartDate(HKEY root, Json& backup)
{
    RegKey date = OpenRootSubkey(root, kStartDateSubkey, KEY_QUERY_VALUE);
    uint32_t low = 0;
    uint32_t high = 0;
    if (date && ReadDword(date.Get(), kLowValue, low) && ReadDword(date.Get(), kHighValue, high)) {
        const uint64_t start = (static_cast<uint64_t>(high) << 32) | low;
        backup[kStartDateField] = start;
        backup[kStartDateTextField] = DescribeFileTime(start);
    }
}

void ExportUser(HKEY root, Json& backup)
{
    RegKey details = OpenRootSubkey(root, kUserDetailsSubkey, KEY_QUERY_VALUE);
    if (!details) {
        return;
    }
    Json user = Json::object();
    for (const char* name : kUserValues) {
        std::string text;
        if (ReadText(details.Get(), name, kUserDetailSize, text)) {
            user[name] = ToUtf8(text);
        }
    }
    backup[kUserField] = user;
}

void ExportPanels(HKEY root, Json& backup)
{
    RegKey positions = OpenRootSubkey(root, kPositionsSubkey, KEY_QUERY_VALUE);
    if (!positions) {
        return;
    }
    Json panels = Json::object();
    for (const PanelDefinition& panel : kPanels) {
        uint32_t x = 0;
        uint32_t y = 0;
        const std::string name = panel.positionName;
        const HKEY key = positions.Get();
        if (ReadDword(key, ("x" + name).c_str(), x) && ReadDword(key, ("y" + name).c_str(), y)) {
            panels[name] = {{"x", static_cast<int32_t>(x)}, {"y", static_cast<int32_t>(y)}};
        }
    }
    backup[kPanelsField] = panels;
}

// ---- Import: everything is checked into a Restore before anything is written.

struct Restore {
    std::vector<std::pair<const char*, int32_t>> stats;
    bool hasMoney = false;
    uint32_t money = 0;
    bool hasOwned = false;
    std::vector<int32_t> owned;  // one count per catalogue object
    bool hasStartDate = false;
    uint64_t startDate = 0;
    std::vector<std::pair<const char*, std::string>> user;  // ANSI
    std::vector<std::pair<std::string, std::pair<int32_t, int32_t>>> panels;
};

bool IsInt32(const Json& value, int64_t lowest = std::numeric_limits<int32_t>::min(),
             int64_t highest = std::numeric_limits<int32_t>::max())
{
    if (value.is_number_unsigned()) {
        return value.get<uint64_t>() <= static_cast<uint64_t>(highest);
    }
    return value.is_number_integer() && value.get<int64_t>() >= lowest && value.get<int64_t>() <= highest;
}

int NotABackup(const std::string& file, const std::string& why)
{
    return Fail(file + " is not a pet backup: " + why + "; nothing was imported");
}

int CheckStatistics(const std::string& file, const Json& values, Restore& restore)
{
    if (!values.is_object()) {
        return NotABackup(file, "\"statistics\" is not an object");
    }
    for (const auto& [name, value] : values.items()) {
        const char* known = nullptr;
        for (const char* statName : kStatValueNames) {
            known = name == statName ? statName : known;
        }
        if (known == nullptr) {
            return NotABackup(file, "\"statistics\" has an unknown statistic \"" + name + "\"");
        }
        if (!IsInt32(value, kStatMin, kStatMax)) {
            return NotABackup(file, "statistic \"" + name + "\" is not a whole number from 0 to 1000");
        }
        restore.stats.emplace_back(known, value.get<int32_t>());
    }
    return kExitOk;
}

// Objects must exist in the installed catalogue under the same display name,
// or the counts would land on other objects.
int CheckOwned(const std::string& file, const Json& list, Restore& restore)
{
    if (!list.is_array()) {
        return NotABackup(file, "\"owned\" is not a list");
    }
    if (LoadObjectDatabase() == 0) {
        return Fail("cannot load the installed catalogue (is Care Depot installed?); nothing was imported");
    }
    restore.hasOwned = true;
    restore.owned.assign(ObjectCount(), 0);
    std::set<int32_t> seen;
    int outcome = kExitOk;
    for (const Json& entry : list) {
        if (!entry.is_object() || !entry.contains("object") || !IsInt32(entry["object"]) ||
            !entry.contains("name") || !entry["name"].is_string() || !entry.contains("count") ||
            !IsInt32(entry["count"], 0)) {
            outcome = NotABackup(file, "each owned entry needs \"object\", \"name\" and a \"count\" of 0 or more");
            break;
        }
        const int32_t object = entry["object"].get<int32_t>();
        const std::string name = entry["name"].get<std::string>();
        const ObjectRecord* record = FindObject(object);
        if (record == nullptr || ToUtf8(record->displayName) != name) {
            outcome = Fail("object " + std::to_string(object) + " (\"" + name +
                           "\") does not exist in the installed catalogue; nothing was imported");
            break;
        }
        if (!seen.insert(object).second) {
            outcome = NotABackup(file, "object " + std::to_string(object) + " is listed twice");
            break;
        }
        restore.owned[static_cast<size_t>(object)] = entry["count"].get<int32_t>();
    }
    ReleaseObjectDatabase();
    return outcome;
}

int CheckUser(const std::string& file, const Json& user, Restore& restore)
{
    if (!user.is_object()) {
        return NotABackup(file, "\"user\" is not an object");
    }
    for (const auto& [name, value] : user.items()) {
        const char* known = nullptr;
        for (const char* userValue : kUserValues) {
            known = name == userValue ? userValue : known;
        }
        std::string ansi;
        if (known == nullptr || !value.is_string()) {
            return NotABackup(file, "\"user\" holds \"" + name + "\", which is not a user detail text");
        }
        if (!ConvertText(value.get<std::string>(), CP_UTF8, CP_ACP, ansi) || ansi.size() >= kUserDetailSize ||
            ansi.find('\0') != std::string::npos) {
            return NotABackup(file, "user detail \"" + name + "\" does not fit the system's code page in " +
                                        std::to_string(kUserDetailSize - 1) + " characters");
        }
        restore.user.emplace_back(known, ansi);
    }
    return kExitOk;
}

int CheckPanels(const std::string& file, const Json& panels, Restore& restore)
{
    if (!panels.is_object()) {
        return NotABackup(file, "\"panels\" is not an object");
    }
    for (const auto& [name, position] : panels.items()) {
        bool known = false;
        for (const PanelDefinition& panel : kPanels) {
            known = known || name == panel.positionName;
        }
        if (!known || !position.is_object() || !position.contains("x") || !position.contains("y") ||
            !IsInt32(position["x"]) || !IsInt32(position["y"])) {
            return NotABackup(file, "\"panels\" holds \"" + name + "\", which is not a panel with x and y");
        }
        restore.panels.push_back({name, {position["x"].get<int32_t>(), position["y"].get<int32_t>()}});
    }
    return kExitOk;
}

int CheckBackup(const std::string& file, const Json& backup, Restore& restore)
{
    if (!backup.is_object() || !backup.contains(kKindField) || backup[kKindField] != kBackupKind) {
        return NotABackup(file, std::string("it has no \"kind\": \"") + kBackupKind + "\"");
    }
    if (!backup.contains(kVersionField) || backup[kVersionField] != kBackupVersion) {
        return NotABackup(file, "its \"version\" is not " + std::to_string(kBackupVersion));
    }
    if (backup.contains(kStatisticsField)) {
        if (const int checked = CheckStatistics(file, backup[kStatisticsField], restore); checked != kExitOk) {
            return checked;
        }
    }
    if (backup.contains(kMoneyField)) {
        if (!IsInt32(backup[kMoneyField], 0, std::numeric_limits<uint32_t>::max())) {
            return NotABackup(file, "\"money\" is not a whole number from 0 to 4294967295");
        }
        restore.hasMoney = true;
        restore.money = backup[kMoneyField].get<uint32_t>();
    }
    if (backup.contains(kStartDateField)) {
        if (!backup[kStartDateField].is_number_unsigned()) {
            return NotABackup(file, "\"startDate\" is not a whole number of 100 ns since 1601");
        }
        restore.hasStartDate = true;
        restore.startDate = backup[kStartDateField].get<uint64_t>();
    }
    if (backup.contains(kUserField)) {
        if (const int checked = CheckUser(file, backup[kUserField], restore); checked != kExitOk) {
            return checked;
        }
    }
    if (backup.contains(kPanelsField)) {
        if (const int checked = CheckPanels(file, backup[kPanelsField], restore); checked != kExitOk) {
            return checked;
        }
    }
    // Last: it needs the installed catalogue, so the cheaper checks speak first.
    if (backup.contains(kOwnedField)) {
        return CheckOwned(file, backup[kOwnedField], restore);
    }
    return kExitOk;
}

int SetValue(HKEY key, const std::string& where, const char* name, DWORD type, const void* data, size_t size)
{
    const LONG result =
        ::RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
    if (result != ERROR_SUCCESS) {
        return Fail("cannot write " + where + "\\" + name + ": " + DescribeError(static_cast<DWORD>(result)));
    }
    return kExitOk;
}

int SetDword(HKEY key, const std::string& where, const char* name, uint32_t value)
{
    return SetValue(key, where, name, REG_DWORD, &value, sizeof(value));
}

int OpenForWriting(HKEY root, const char* subkey, RegKey& key)
{
    key = CreateRootSubkey(root, subkey);
    return key ? kExitOk : Fail("cannot create " + RootName() + "\\" + subkey);
}

int WriteRestore(HKEY root, const Restore& restore)
{
    const std::string where = RootName();
    int outcome = kExitOk;
    if (restore.hasMoney) {
        outcome |= SetDword(root, where, kMoneyValue, restore.money);
    }
    if (restore.hasOwned) {
        outcome |= SetValue(root, where, kOwnedItemsValue, REG_BINARY, restore.owned.data(),
                            restore.owned.size() * sizeof(int32_t));
    }
    if (!restore.stats.empty()) {
        RegKey stats;
        outcome |= OpenForWriting(root, kStatsSubkey, stats);
        for (const auto& [name, value] : restore.stats) {
            outcome |= stats ? SetDword(stats.Get(), where + "\\" + kStatsSubkey, name, static_cast<uint32_t>(value))
                             : kExitOk;
        }
    }
    if (restore.hasStartDate) {
        RegKey date;
        if ((outcome |= OpenForWriting(root, kStartDateSubkey, date)) == kExitOk) {
            const std::string place = where + "\\" + kStartDateSubkey;
            outcome |= SetDword(date.Get(), place, kLowValue, static_cast<uint32_t>(restore.startDate));
            outcome |= SetDword(date.Get(), place, kHighValue, static_cast<uint32_t>(restore.startDate >> 32));
        }
    }
    if (!restore.user.empty()) {
        RegKey details;
        if ((outcome |= OpenForWriting(root, kUserDetailsSubkey, details)) == kExitOk) {
            for (const auto& [name, text] : restore.user) {
                outcome |= SetValue(details.Get(), where + "\\" + kUserDetailsSubkey, name, REG_SZ, text.c_str(),
                                    text.size() + 1);
            }
        }
    }
    if (!restore.panels.empty()) {
        RegKey positions;
        if ((outcome |= OpenForWriting(root, kPositionsSubkey, positions)) == kExitOk) {
            const std::string place = where + "\\" + kPositionsSubkey;
            for (const auto& [name, xy] : restore.panels) {
                outcome |= SetDword(positions.Get(), place, ("x" + name).c_str(), static_cast<uint32_t>(xy.first));
                outcome |= SetDword(positions.Get(), place, ("y" + name).c_str(), static_cast<uint32_t>(xy.second));
            }
        }
    }
    return outcome == kExitOk ? kExitOk : kExitFailure;
}

}  // namespace

int ExportPet(const std::string& file)
{
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    if (!root) {
        return Fail("no pet to export: " + RootName() + " does not exist (is Care Depot installed?)");
    }
    if (LocateServer() != nullptr) {
        std::cerr << "companion: warning: a Care Depot server is running; exporting the state it stored when it "
                     "last closed\n";
    }
    Json backup = {{kKindField, kBackupKind}, {kVersionField, kBackupVersion}};
    ExportStatistics(backup);
    uint32_t money = 0;
    if (ReadDword(root.Get(), kMoneyValue, money)) {
        backup[kMoneyField] = money;
    }
    ExportOwned(root.Get(), backup);
    ExportStartDate(root.Get(), backup);
    ExportUser(root.Get(), backup);
    ExportPanels(root.Get(), backup);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << backup.dump(2, ' ', false, Json::error_handler_t::replace) << "\n";
    out.close();
    if (!out) {
        return Fail("cannot write " + file);
    }
    std::cout << "exported the pet to " << file << "\n";
    return kExitOk;
}

int ImportPet(const std::string& file)
{
    // The server writes its state when it closes and would undo the import.
    if (LocateServer() != nullptr) {
        return Fail("a Care Depot server is running: close it first (companion quit); nothing was imported");
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return Fail("cannot open " + file + "; nothing was imported");
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Json backup = Json::parse(text, nullptr, false);
    if (backup.is_discarded()) {
        return Fail(file + " is not valid JSON; nothing was imported");
    }
    RegKey root = OpenRootKey(KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY);
    if (!root) {
        return Fail(RootName() + " does not exist: install Care Depot first; nothing was imported");
    }
    Restore restore;
    if (const int checked = CheckBackup(file, backup, restore); checked != kExitOk) {
        return checked;
    }
    if (const int written = WriteRestore(root.Get(), restore); written != kExitOk) {
        return written;
    }
    std::cout << "imported the pet from " << file << "\n";
    return kExitOk;
}

}  // namespace care
