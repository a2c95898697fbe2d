/*
 * Pins down how settings are read from and written to the registry, working under the scratch root
 * that ScratchRegistry supplies. The tests cover three concerns: which lookups are cached and
 * which are repeated, how values of unexpected length or type are taken, and which writes create
 * keys. Cached results outlive a change in the registry, so the order of set and get calls within
 * a test matters.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scratch_registry.h"
#include "settings/settings_store.h"

namespace care::test {
namespace {

using SettingsStore = ScratchRegistry;

TEST_F(SettingsStore, NoRootKeyReadsNothingAndWritesNothing)
{
    EXPECT_EQ(GetLocalRoot(), nullptr);
    EXPECT_EQ(GetMaxPhoto(), 0u);
    int32_t x = 7;
    int32_t y = 8;
    // Both variables go in with defaults, and a position that cannot be read has to leave them as
    // they are.
    ReadPanelPosition("Stats", &x, &y);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 8);
    WritePanelPosition("Stats", 1, 2);
    WriteStartDate();
    WriteNagDate();
    // The three writes above must not bring the root key into being; creating it is left to
    // CreateRoot here.
    EXPECT_FALSE(KeyExists(""));
}

TEST_F(SettingsStore, TextSettingIsCachedOnceFoundAndLookedUpUntilThen)
{
    CreateRoot();
    // This miss must not be remembered, or the value set on the next line would not be found.
    EXPECT_EQ(GetDataBaseFile(), nullptr);
    SetText("", "DataBaseFile", "first.bin");
    ASSERT_NE(GetDataBaseFile(), nullptr);  // missing, then added: found at the next call
    EXPECT_STREQ(GetDataBaseFile(), "first.bin");
    const char* cached = GetDataBaseFile();
    SetText("", "DataBaseFile", "second.bin");
    EXPECT_STREQ(GetDataBaseFile(), "first.bin");  // changed later: the first text stays
    EXPECT_EQ(GetDataBaseFile(), cached);          // and the same buffer
}

TEST_F(SettingsStore, PathSettingOfTooManyCharactersCountsAsAbsent)
{
    CreateRoot();
    // With its terminator this text takes 261 bytes, one more than the 260 that the next case
    // shows to fit. It is treated as absent, not cut short.
    SetText("", "LocalRoot", std::string(260, 'a'));
    EXPECT_EQ(GetLocalRoot(), nullptr);
    SetText("", "LocalRoot", std::string(259, 'b'));
    ASSERT_NE(GetLocalRoot(), nullptr);
    EXPECT_EQ(std::string(GetLocalRoot()), std::string(259, 'b'));
}

TEST_F(SettingsStore, UserDetailsComeFromTheirSubkeyAndHoldNinetyNineCharacters)
{
    CreateRoot();
    EXPECT_EQ(GetUserDetailsName(), nullptr);
    SetText("UserDetails", "Name", std::string(99, 'n'));
    // 100 characters need 101 bytes with the terminator, so City is refused whole while the
    // 99-character Name is accepted.
    SetText("UserDetails", "City", std::string(100, 'c'));
    SetText("UserDetails", "Country", "Wales");
    EXPECT_EQ(std::string(GetUserDetailsName()), std::string(99, 'n'));
    EXPECT_EQ(GetUserDetailsCity(), nullptr);
    EXPECT_STREQ(GetUserDetailsCountry(), "Wales");
    SetText("", "Root", "C:\\Pet");
    SetText("", "PhotoAlbumDirectory", "C:\\Pet\\Photos\\");
    EXPECT_STREQ(GetRoot(), "C:\\Pet");
    EXPECT_STREQ(GetPhotoAlbumDirectory(), "C:\\Pet\\Photos\\");
}

TEST_F(SettingsStore, MaxPhotoZeroIsCachedButAbsentIsLookedUpAgain)
{
    CreateRoot();
    EXPECT_EQ(GetMaxPhoto(), 0u);
    SetDword("", "MaxPhoto", 12);
    EXPECT_EQ(GetMaxPhoto(), 12u);

    // Redirecting again, even to the same root, drops the cached values; without it the 12 read
    // above would still be returned.
    RedirectSettingsRootForTests(root_.c_str());  // a fresh process
    SetDword("", "MaxPhoto", 0);
    EXPECT_EQ(GetMaxPhoto(), 0u);
    // The stored 0 counted as a found value and was cached, so this later 5 goes unseen. A cache
    // that used 0 to mean "not looked up" would fail here.
    SetDword("", "MaxPhoto", 5);
    EXPECT_EQ(GetMaxPhoto(), 0u);
}

TEST_F(SettingsStore, ValuesOfAnotherTypeAreReadAsTheirBytes)
{
    CreateRoot();
    SetText("", "MaxPhoto", "abc");  // 4 bytes with the terminator
    // The bytes 61 62 63 00 are read as a little-endian number, which makes 0x00636261; the stored
    // type is not checked.
    EXPECT_EQ(GetMaxPhoto(), 0x00636261u);
    SetBinary("", "DataBaseFile", {'d', 'b', '.', 'b', 'i', 'n', 0});
    EXPECT_STREQ(GetDataBaseFile(), "db.bin");
}

TEST_F(SettingsStore, PanelPositionReplacesOnlyStoredCoordinates)
{
    CreateRoot();
    int32_t x = 11;
    int32_t y = 22;
    ReadPanelPosition("Shop", &x, &y);  // no DialogPositions key
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 22);

    // Only x is stored, as the unsigned form of -40, so x has to come back negative while y keeps
    // its 22. Each coordinate is looked up separately under its axis letter and the panel name.
    SetDword("DialogPositions", "xShop", static_cast<uint32_t>(-40));
    ReadPanelPosition("Shop", &x, &y);
    EXPECT_EQ(x, -40);
    EXPECT_EQ(y, 22);

    WritePanelPosition("Luminary", 300, -5);
    EXPECT_EQ(Dword("DialogPositions", "xLuminary"), 300u);
    EXPECT_EQ(Dword("DialogPositions", "yLuminary"), static_cast<uint32_t>(-5));
}

TEST_F(SettingsStore, FirstPositionWriteCreatesTheSubkey)
{
    CreateRoot();
    EXPECT_FALSE(KeyExists("DialogPositions"));
    // The root exists but the subkey does not, so this write has to create it before storing
    // either coordinate.
    WritePanelPosition("Stats", 10, 20);
    int32_t x = 0;
    int32_t y = 0;
    ReadPanelPosition("Stats", &x, &y);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
}

TEST_F(SettingsStore, StartDateWithOnlyLowTakesTheCurrentHighHalf)
{
    CreateRoot();
    SetDword("Stats\\LastDate", "Low", 0x12345678);
    const uint64_t before = CurrentFileTime();
    const uint64_t date = ReadStartDate();
    const uint64_t after = CurrentFileTime();
    EXPECT_EQ(static_cast<uint32_t>(date), 0x12345678u);
    const uint32_t high = static_cast<uint32_t>(date >> 32);
    // The high half advances every 2^32 units of 100 ns, about 7 minutes, so it may change between
    // the two clock readings. Either value is accepted.
    EXPECT_TRUE(high == static_cast<uint32_t>(before >> 32) || high == static_cast<uint32_t>(after >> 32));
}

TEST_F(SettingsStore, DatesAreWrittenAsTwoHalvesUnderTheirSubkeys)
{
    CreateRoot();
    const uint64_t before = CurrentFileTime();
    WriteStartDate();
    WriteNagDate();
    const uint64_t after = CurrentFileTime();
    for (const char* subkey : {"Stats\\LastDate", "Nag\\LastDate"}) {
        const uint64_t stored = Date(subkey);
        // The exact moment of writing is unknown, so the joined halves are checked against clock
        // readings taken before and after. Swapped halves would fall outside that span.
        EXPECT_GE(stored, before) << subkey;
        EXPECT_LE(stored, after) << subkey;
    }
    EXPECT_EQ(ReadStartDate(), Date("Stats\\LastDate"));
}

// What a 4-byte read makes of each stored length: a shorter value lands on
// the base's low bytes, a longer or missing one reads as nothing.
TEST_F(SettingsStore, TypedReadsTakeOnlyWhatFits)
{
    CreateRoot();
    SetBinary("", "Two", {0x34, 0x12});
    SetBinary("", "Four", {0x78, 0x56, 0x34, 0x12});
    SetBinary("", "Eight", std::vector<uint8_t>(8, 0xAB));
    RegKey root = OpenRootKey(KEY_QUERY_VALUE);
    ASSERT_TRUE(root);
    struct Case {
        const char* name;
        std::optional<uint32_t> over;  // laid over 0xC0FFEE
        std::optional<uint32_t> exact;
    };
    // Over the base bytes EE FF C0 00, the value 34 12 replaces the first two and leaves C0 00,
    // giving 0xC01234. The exact read refuses the same value because it is not 4 bytes long.
    const Case cases[] = {
        {"Two", 0xC01234u, std::nullopt},
        {"Four", 0x12345678u, 0x12345678u},
        {"Eight", std::nullopt, std::nullopt},
        {"Missing", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadValueOver<uint32_t>(root.Get(), c.name, 0xC0FFEE), c.over) << c.name;
        EXPECT_EQ(ReadExactValue<uint32_t>(root.Get(), c.name), c.exact) << c.name;
    }
    EXPECT_EQ(ReadValueBytes(root.Get(), "Eight", 8), std::string(8, '\xAB'));
    // A prefix read cuts a longer value to the limit, accepts a shorter one as it is, and gives
    // nothing only when the value is missing.
    EXPECT_EQ(ReadValuePrefix(root.Get(), "Eight", 3), std::string(3, '\xAB'));
    EXPECT_EQ(ReadValuePrefix(root.Get(), "Two", 3), std::string("\x34\x12"));
    EXPECT_FALSE(ReadValuePrefix(root.Get(), "Missing", 3));
}

}  // namespace
}  // namespace care::test
