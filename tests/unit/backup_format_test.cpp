// The backup writer needs no JSON library, so it is held to one: what it
// writes must be exactly what the library writes for the same document
// (the format files had before the writer moved), and must parse.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "backup/backup_format.h"

namespace care {
namespace {

using Json = nlohmann::ordered_json;

std::string AsTheLibraryWritesIt(const std::string& text)
{
    return Json::parse(text).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

TEST(BackupFormat, WritesByteForByteWhatTheJsonLibraryWrites)
{
    PetBackup full;
    for (int n = 0; n < kBackupStatCount; ++n) {
        full.stats[n] = n == 0 ? INT32_MIN : n == 1 ? INT32_MAX : n * 100 - 150;
    }
    full.money = 4294967295u;
    full.owned = {{0, "Ball", 1}, {3, "Cr\xC3\xA8me \"br\xC3\xBBl\xC3\xA9\" \\ tab\there\nnew\x01\x1F\x7F", -3},
                  {68, "", INT32_MAX}};
    full.hasStartDate = true;
    full.startDate = 0x01D9ABCD89ABCDEFULL;
    full.user = {{kBackupUserValues[0], "Demo \xE2\x82\xAC Owner"}, {kBackupUserValues[1], "Cardiff"}};
    full.panels = {{"Stats", 12, -34}, {"Shop", -32767, 32767}};

    PetBackup empty;
    for (const PetBackup* backup : {&full, &empty}) {
        const std::string text = FormatBackup(*backup);
        EXPECT_EQ(text, AsTheLibraryWritesIt(text));
    }
}

TEST(BackupFormat, BrokenUtf8IsWrittenWithReplacementCharacters)
{
    PetBackup backup;
    backup.user = {{kBackupUserValues[0], "A\xFF" "B\xC3"}};
    const std::string text = FormatBackup(backup);
    EXPECT_NO_THROW(Json::parse(text));
    EXPECT_NE(text.find("A\xEF\xBF\xBD" "B"), std::string::npos) << text;
}

}  // namespace
}  // namespace care
