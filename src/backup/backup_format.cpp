/*
 * Turns a pet's state into indented JSON text, and checks that a text read back is whole.
 * FormatBackup gathers names and finished JSON values, which Object lays out through Members;
 * nested parts are rendered first, each at the depth where it will stand. Strings pass through
 * Quote, which also repairs broken UTF-8. IsWholeBackupText compares the opening with the writer's
 * exact layout, then has ScanBrackets walk the text for balance and top-level names. The two sides
 * share the field names but not the layout code, so a change to the first lines must be made in
 * both.
 */
#include "backup/backup_format.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "settings/settings_store.h"

namespace care {

// Part of the head that IsWholeBackupText compares byte for byte: with another value here, files
// already written no longer count as whole.
const char kBackupKind[] = "Care Depot pet";

const char kBackupKindField[] = "kind";
const char kBackupVersionField[] = "version";
const char kBackupStatisticsField[] = "statistics";
const char kBackupMoneyField[] = "money";
const char kBackupOwnedField[] = "owned";
const char kBackupStartDateField[] = "startDate";
const char kBackupStartDateTextField[] = "startDateUtc";
const char kBackupUserField[] = "user";
const char kBackupPanelsField[] = "panels";

const char* const kBackupUserValues[3] = {kUserNameValue, kUserCityValue, kUserCountryValue};

namespace {

// UTC text of a FILETIME count: 0 gives "1601-01-01 00:00:00". A count the system cannot convert
// gives an empty string, and the numeric field beside it still carries the value.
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

// Valid UTF-8 as it is; anything else through the system's decoder, which
// puts U+FFFD where a sequence is broken.
std::string ValidUtf8(const std::string& text)
{
    const int size = static_cast<int>(text.size());
    if (text.empty() || ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0) > 0) {
        return text;
    }
    // The first call only measures, the second fills. The size is passed explicitly, so no
    // terminator is counted and the strings need no trimming.
    std::wstring wide(static_cast<size_t>(::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0)), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    std::string utf8(static_cast<size_t>(::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                                               nullptr, 0, nullptr, nullptr)),
                     '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                          static_cast<int>(utf8.size()), nullptr, nullptr);
    return utf8;
}

// A JSON string: quotes, backslashes and control characters escaped, every
// other character as it is.
std::string Quote(const std::string& text)
{
    std::string quoted = "\"";
    // Repairing comes before escaping because IsWholeBackupText refuses invalid UTF-8: one bad
    // byte in a name would otherwise make the whole file fail its check.
    for (const char c : ValidUtf8(text)) {
        switch (c) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\b':
            quoted += "\\b";
            break;
        case '\f':
            quoted += "\\f";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof(escaped), "\\u%04x", static_cast<unsigned>(c));
                quoted += escaped;
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

// Members of one object or list at one depth: "{}" or "[]" when empty,
// otherwise one member a line.
class Members {
public:
    // Keeps a reference to out, which must outlive this object. The depth is that of the line the
    // brackets stand on; members go one step deeper.
    Members(std::string& out, int depth, char open) : out_(out), depth_(depth), open_(open) {}

    void Add(const std::string& member)
    {
        // The opening bracket waits for the first member, so that Close can still put an empty
        // pair on one line. Later members put the comma before themselves, which leaves none
        // trailing.
        if (first_) {
            out_.push_back(open_);
            out_.push_back('\n');
        } else {
            out_.append(",\n");
        }
        out_.append(static_cast<size_t>(depth_ + 1) * 2, ' ');
        out_.append(member);
        first_ = false;
    }
    // Quotes the name only: the value must already be JSON text.
    void Add(const std::string& name, const std::string& value) { Add(Quote(name) + ": " + value); }

    void Close()
    {
        if (first_) {
            out_.push_back(open_);
        } else {
            out_.push_back('\n');
            out_.append(static_cast<size_t>(depth_) * 2, ' ');
        }
        out_.push_back(open_ == '{' ? '}' : ']');
    }

private:
    std::string& out_;
    int depth_;
    char open_;
    bool first_ = true;
};

// Name and JSON text of each member of an object, in order.
using Fields = std::vector<std::pair<std::string, std::string>>;

std::string Object(int depth, const Fields& fields)
{
    std::string text;
    Members members(text, depth, '{');
    for (const auto& [name, value] : fields) {
        members.Add(name, value);
    }
    members.Close();
    return text;
}

std::string Owned(const PetBackup& backup)
{
    std::string text;
    Members owned(text, 1, '[');
    for (const BackupObject& entry : backup.owned) {
        // Depth 2 fits a list at depth 1: the list indents its entries by 4 spaces, and the
        // entry's fields get 6 and its closing brace 4, in line with its opening one.
        owned.Add(Object(2, {{"object", std::to_string(entry.object)},
                             {"name", Quote(entry.name)},
                             {"count", std::to_string(entry.count)}}));
    }
    owned.Close();
    return text;
}

// The top-level names of a bracketed text whose brackets and strings close
// in order, with nothing but space after the last bracket; false otherwise.
bool ScanBrackets(const std::string& text, std::vector<std::string>& topNames)
{
    std::string open;  // brackets not yet closed, innermost last
    std::string lastString;
    bool inString = false;
    bool escaped = false;
    bool ended = false;
    for (const char c : text) {
        if (inString) {
            // Quote escapes control characters, so a raw one inside a string, such as a line break
            // or a zeroed byte, means the text is damaged.
            if (static_cast<unsigned char>(c) < 0x20) {
                return false;
            }
            // The character after a backslash is passed over, so an escaped quote does not end the
            // string. Neither of the two enters lastString, which matters only for names with
            // escapes; the field names looked for have none.
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            } else {
                lastString.push_back(c);
            }
            continue;
        }
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            continue;
        }
        if (ended) {
            return false;
        }
        if (c == '"') {
            inString = true;
            lastString.clear();
        } else if (c == '{' || c == '[') {
            open.push_back(c);
        } else if (c == '}' || c == ']') {
            if (open.empty() || open.back() != (c == '}' ? '{' : '[')) {
                return false;
            }
            open.pop_back();
            // Set when the outermost bracket closes; from then on anything but space fails the
            // scan.
            ended = open.empty();
        } else if (c == ':' && open == "{") {
            // Exactly one open brace means the top level, and the string just closed is the name.
            // Inside an owned entry open is "{[{", so its "count" is not recorded.
            topNames.push_back(lastString);
        } else if (std::strchr(",:-+.", c) == nullptr && !std::isalnum(static_cast<unsigned char>(c))) {
            return false;  // nothing a number, true, false or null holds
        }
    }
    // A text cut before its last bracket never sets this, nor does an empty one. Losing only the
    // final newline does no harm.
    return ended;
}

}  // namespace

bool IsWholeBackupText(const std::string& text)
{
    // Must match what Object(0, ...) writes for the first two fields: line feeds alone, two
    // spaces, and a comma after the version because another field follows. A copy with CR LF line
    // ends or another version number is refused.
    const std::string head = "{\n  " + Quote(kBackupKindField) + ": " + Quote(kBackupKind) + ",\n  " +
                             Quote(kBackupVersionField) + ": " + std::to_string(kBackupVersion) + ",\n";
    // The comparison comes first and also turns away empty or short text, so the decoder is not
    // called with a size of 0, which it reports as a failure.
    if (text.compare(0, head.size(), head) != 0 || std::memchr(text.data(), '\0', text.size()) != nullptr ||
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0) <=
            0) {
        return false;
    }
    std::vector<std::string> topNames;
    if (!ScanBrackets(text, topNames)) {
        return false;
    }
    // The start date is not asked for, since a backup without one is still whole.
    for (const char* needed : {kBackupStatisticsField, kBackupMoneyField, kBackupOwnedField}) {
        if (std::find(topNames.begin(), topNames.end(), needed) == topNames.end()) {
            return false;
        }
    }
    return true;
}

std::string FormatBackup(const PetBackup& backup)
{
    Fields stats;
    for (int n = 0; n < kBackupStatCount; ++n) {
        // Position ties each number to its name, so stats must be filled in the order of
        // kStatValueNames.
        stats.emplace_back(kStatValueNames[n], std::to_string(backup.stats[n]));
    }
    Fields user;
    for (const auto& [name, detail] : backup.user) {
        user.emplace_back(name, Quote(detail));
    }
    Fields panels;
    for (const BackupPosition& position : backup.panels) {
        panels.emplace_back(position.panel,
                            Object(2, {{"x", std::to_string(position.x)}, {"y", std::to_string(position.y)}}));
    }
    // Kind and version stay first and in this order, or IsWholeBackupText refuses every file
    // written.
    Fields file = {
        {kBackupKindField, Quote(kBackupKind)},     {kBackupVersionField, std::to_string(kBackupVersion)},
        {kBackupStatisticsField, Object(1, stats)}, {kBackupMoneyField, std::to_string(backup.money)},
        {kBackupOwnedField, Owned(backup)},
    };
    // Without a start date both fields are left out, so a reader can tell a missing date from a
    // count of 0.
    if (backup.hasStartDate) {
        file.emplace_back(kBackupStartDateField, std::to_string(backup.startDate));
        file.emplace_back(kBackupStartDateTextField, Quote(DescribeFileTime(backup.startDate)));
    }
    file.emplace_back(kBackupUserField, Object(1, user));
    file.emplace_back(kBackupPanelsField, Object(1, panels));
    return Object(0, file) + "\n";
}

}  // namespace care
