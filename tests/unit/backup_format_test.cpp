// The backup writer needs no JSON library, so it is held to one: what it
// writes must be exactly what the library writes for the same document
// (the format files had before the writer moved), and must parse.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

#include "backup/backup_format.h"

namespace care {
namespace {

using Json = nlohmann::ordered_json;

std::string AsTheLibraryWritesIt(const std::string& text)
{
    return Json::parse(text).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

// Every field, with edge values and text that needs escaping.
PetBackup FullBackup()
{
    PetBackup full;
    for (int n = 0; n < kBackupStatCount; ++n) {
        full.stats[n] = n == 0 ? INT32_MIN : n == 1 ? INT32_MAX : n * 100 - 150;
    }
    full.money = 4294967295u;
    full.owned = {{0, "Ball", 1},
                  {3, "Cr\xC3\xA8me \"br\xC3\xBBl\xC3\xA9\" \\ tab\there\nnew\x01\x1F\x7F", -3},
                  {68, "", INT32_MAX}};
    full.hasStartDate = true;
    full.startDate = 0x01D9ABCD89ABCDEFULL;
    full.user = {{kBackupUserValues[0], "Demo \xE2\x82\xAC Owner"}, {kBackupUserValues[1], "Cardiff"}};
    full.panels = {{"Stats", 12, -34}, {"Shop", -32767, 32767}};
    return full;
}

TEST(BackupFormat, WritesByteForByteWhatTheJsonLibraryWrites)
{
    for (const PetBackup& backup : {FullBackup(), PetBackup{}}) {
        const std::string text = FormatBackup(backup);
        EXPECT_EQ(text, AsTheLibraryWritesIt(text));
    }
}

// The server keeps a backup of today only when it is whole, and writes it
// again otherwise.
TEST(BackupFormat, OnlyWhatTheWriterWroteWholeIsWhole)
{
    for (const PetBackup& backup : {FullBackup(), PetBackup{}}) {
        const std::string text = FormatBackup(backup);
        EXPECT_TRUE(IsWholeBackupText(text));
        // Any cut before the last line's end loses the closing bracket.
        for (size_t size = 0; size + 1 < text.size(); ++size) {
            EXPECT_FALSE(IsWholeBackupText(text.substr(0, size))) << "cut to " << size << " bytes";
        }
    }
    const std::string text = FormatBackup(FullBackup());
    const auto changed = [&text](const std::string& from, const std::string& to) {
        std::string copy = text;
        return copy.replace(copy.find(from), from.size(), to);
    };
    const std::vector<std::pair<const char*, std::string>> damaged = {
        {"zeroed", std::string(text.size(), '\0')},
        {"a NUL byte", changed("Cardiff", std::string("Car\0iff", 7))},
        {"broken UTF-8", changed("Cardiff", "Car\xFFiff")},
        {"a raw line end in a text", changed("Cardiff", "Car\ndiff")},
        {"more after the end", text + "{}\n"},
        {"a list closed as an object", changed("\n  ],", "\n  },")},
        {"a string left open", changed("\"Cardiff\"", "\"Cardiff")},
        {"no money", changed("\"money\":", "\"monkey\":")},
        {"another kind", changed("Care Depot pet", "Care Depot pets")},
        {"another version", changed("\"version\": 1", "\"version\": 2")},
        {"a stray character", changed("\"money\": ", "\"money\": #")},
    };
    for (const auto& [damage, broken] : damaged) {
        EXPECT_FALSE(IsWholeBackupText(broken)) << damage;
    }
}

TEST(BackupFormat, BrokenUtf8IsWrittenWithReplacementCharacters)
{
    PetBackup backup;
    backup.user = {{kBackupUserValues[0],
                    "A\xFF"
                    "B\xC3"}};
    const std::string text = FormatBackup(backup);
    EXPECT_NO_THROW(Json::parse(text));
    EXPECT_NE(text.find("A\xEF\xBF\xBD"
                        "B"),
              std::string::npos)
        << text;
}

}  // namespace
}  // namespace care
