/*
 * Runs the pet's state through its whole life: loading from the registry with defaults for what is
 * missing, changes to statistics, money and owned objects, and saving. The state is a single one
 * shared by the process, so each test prepares the registry, and the catalogue where objects are
 * involved, before it loads. Listener functions record every announcement as a line of text in a
 * global list, which the tests compare with what a change should have caused. Stored values,
 * values in memory and announcements are checked separately, since they follow different rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "catalogue/object_database.h"
#include "scratch_registry.h"
#include "settings/settings_store.h"
#include "state/pet_state.h"

namespace care::test {
namespace {

// A FILETIME counts steps of 100 nanoseconds, 10 million to the second, so an hour is 3600 *
// 10000000 of them.
constexpr int64_t kHour = 36000000000LL;  // FILETIME units

// Every announcement of the pet state, as its listener heard it; an owned
// count's carries the count of that object at the moment it was heard.
std::vector<std::string> gHeard;

void Hear(const std::string& what) { gHeard.push_back(what); }
void HearStatistics() { Hear("statistics"); }
void HearMoneySpent() { Hear("money spent"); }
void HearLastingChange() { Hear("lasting"); }
// Looks the count up in the live state instead of being handed it, so an announcement made too
// early would record the old number.
void HearOwnedCount(int32_t objectNumber, OwnedChange change)
{
    Hear((change == OwnedChange::kAdded ? "added " : "used ") + std::to_string(objectNumber) + ", now " +
         std::to_string(CurrentPetState().ownedItems[objectNumber]));
}

class PetState : public ScratchRegistry {
protected:
    // The list of announcements is global and would otherwise still hold lines of the test before,
    // so it is emptied here. The base class goes first on the way in and last on the way out.
    void SetUp() override
    {
        ScratchRegistry::SetUp();
        SetPetStateListener({HearStatistics, HearMoneySpent, HearOwnedCount, HearLastingChange});
        gHeard.clear();
    }

    void TearDown() override
    {
        // An empty listener detaches the recording functions, so that nothing is noted while the
        // base class cleans up.
        SetPetStateListener({});
        ScratchRegistry::TearDown();
    }

    // A catalogue of count objects; object n raises Health by n.
    void LoadCatalogue(int count)
    {
        std::vector<FixtureObject> objects(count);
        for (int n = 0; n < count; ++n) {
            // The braces around n fill the first effect, Health, and leave the other seven at 0.
            // Object 0 therefore changes nothing, and object 10 adds 10.
            objects[n] = {"Thing", "Thing " + std::to_string(n), "", "", 1, {n}, {}};
        }
        InstallCatalogue(folder_, objects);
        // A failed assertion leaves this helper but not the test that called it; the test goes on
        // with its failure noted.
        ASSERT_TRUE(LoadObjectDatabase());
    }

    // Values go to the statistics in index order, and a shorter list leaves the remaining ones
    // unset. More than eight would run past the table of names. Negative values are stored as the
    // same 32 bits, so -7 becomes 4294967289.
    void SetStats(std::initializer_list<int32_t> values)
    {
        int i = 0;
        for (int32_t v : values) {
            SetDword("Stats", kStatValueNames[i++], static_cast<uint32_t>(v));
        }
    }

    // Returns a reference to the live state, so later changes show through it. The namespace is
    // spelled out because the fixture has the same name as the type.
    const care::PetState& Pet() { return CurrentPetState(); }

    ScratchFolder folder_;
};

TEST_F(PetState, NewPetWritesItsStartDateThenItsStatistics)
{
    CreateRoot();
    // The load takes the time itself, so the start date cannot be predicted; it has to lie between
    // the two readings.
    const uint64_t before = CurrentFileTime();
    LoadPetState();
    const uint64_t after = CurrentFileTime();

    const uint64_t start = Date("Stats\\LastDate");
    EXPECT_GE(start, before);
    EXPECT_LE(start, after);
    EXPECT_EQ(Pet().startDate, start);
    for (int i = 0; i < kPetStatCount; ++i) {
        EXPECT_EQ(Dword("Stats", kStatValueNames[i]), 500u) << kStatValueNames[i];
        EXPECT_EQ(Pet().stats[i], 500);
    }
    EXPECT_EQ(Pet().dayCount, 0);
    EXPECT_EQ(Pet().money, 400u);
    // A new owner begins with one object, in slot 68, and nothing in the first slot.
    EXPECT_EQ(Pet().ownedItems[68], 1);
    EXPECT_EQ(Pet().ownedItems[0], 0);
}

TEST_F(PetState, StoredValuesLoadUnclampedAndMissingOnesDefault)
{
    CreateRoot();
    SetStats({1500, 10, 20, 30, 40, 50, 60, -7});
    DeleteValue("Stats", "Hunger");
    // Eight bytes do not fit a 32-bit statistic, so the value is treated like the deleted one and
    // both come out as 500. In contrast, 1500 and -7 have the right size and are loaded as they
    // are, although they lie outside 0 to 1000.
    SetBinary("Stats", "Sexiness", std::vector<uint8_t>(8, 1));  // too large: absent
    SetDword("", "Money", 4000000000u);
    // Forty bytes are ten counts, 100 to 109, which fill slots 0 to 9. The data ends before slot
    // 68, so the starting object stays.
    std::vector<uint8_t> owned(40);
    for (int n = 0; n < 10; ++n) {
        PutWord(owned, n * 4, n + 100);
    }
    SetBinary("", "ownedItems", owned);
    LoadPetState();

    const int32_t expected[8] = {1500, 10, 500, 30, 500, 50, 60, -7};
    for (int i = 0; i < kPetStatCount; ++i) {
        EXPECT_EQ(Pet().stats[i], expected[i]) << kStatValueNames[i];
    }
    EXPECT_EQ(Pet().money, 4000000000u);
    EXPECT_EQ(Pet().ownedItems[0], 100);
    EXPECT_EQ(Pet().ownedItems[9], 109);
    EXPECT_EQ(Pet().ownedItems[10], 0);
    EXPECT_EQ(Pet().ownedItems[68], 1);
    EXPECT_EQ(Pet().ownedItems[499], 0);
}

TEST_F(PetState, OwnedItemsOfAtLeast276BytesReplaceTheStartingObject)
{
    CreateRoot();
    SetStats({1, 1, 1, 1, 1, 1, 1, 1});
    // 276 bytes are 69 counts, the shortest data that reaches slot 68. Its stored 0 now wins over
    // the starting object.
    SetBinary("", "ownedItems", std::vector<uint8_t>(276, 0));
    LoadPetState();
    EXPECT_EQ(Pet().ownedItems[68], 0);

    // Longer than the 500 slots (another tool, a later catalogue): the
    // first 500 counts are read, not reset to a new owner's.
    std::vector<uint8_t> longer(2004, 0);
    PutWord(longer, 5 * 4, 9);
    // Byte 2000 is count number 500, the first one behind the 500 slots. It has to be dropped
    // without the rest being rejected.
    PutWord(longer, 2000, 77);
    SetBinary("", "ownedItems", longer);
    LoadPetState();
    EXPECT_EQ(Pet().ownedItems[68], 0);
    EXPECT_EQ(Pet().ownedItems[5], 9);
}

TEST_F(PetState, DayCountTruncatesTowardZero)
{
    // A start 47 hours ago is 1.96 days and counts as 1, and one 36 hours ahead is -1.5 days and
    // counts as -1. Apart from the last row the offsets keep an hour or more from a full day, so
    // the time the test takes cannot tip them over. The exact 400 days can only grow while it
    // runs.
    struct {
        int64_t offsetHours;  // start date relative to now
        int32_t days;
    } const cases[] = {{-36, 1}, {-47, 1}, {-49, 2}, {-23, 0}, {23, 0}, {36, -1}, {-24 * 400, 400}};
    CreateRoot();
    SetStats({500, 500, 500, 500, 500, 500, 500, 500});
    for (const auto& c : cases) {
        // The negative offset is converted to unsigned for the sum, which wraps round to the
        // earlier time as intended. The date is stored as two 32-bit halves.
        const uint64_t start = CurrentFileTime() + c.offsetHours * kHour;
        SetDword("Stats\\LastDate", "Low", static_cast<uint32_t>(start));
        SetDword("Stats\\LastDate", "High", static_cast<uint32_t>(start >> 32));
        LoadPetState();
        EXPECT_EQ(DayCount(), c.days) << c.offsetHours << " hours";
    }
    // One day is 864000000000 units, so a single unit short of three days still counts as 2.
    EXPECT_EQ(WholeDaysBetween(0, 864000000000ULL * 3 - 1), 2);
}

// Stored statistics mean that the pet is not new, so the missing date is replaced in memory alone.
// A new pet, by contrast, has its date written during the load.
TEST_F(PetState, StatsWithoutStartDateCountFromNowAndWriteNoDate)
{
    CreateRoot();
    SetStats({500, 500, 500, 500, 500, 500, 500, 500});
    LoadPetState();
    EXPECT_EQ(DayCount(), 0);
    EXPECT_FALSE(KeyExists("Stats\\LastDate"));
}

TEST_F(PetState, ChangesClampStatisticsAndWrapMoney)
{
    LoadCatalogue(20);
    SetStats({995, 1500, -40, 300, 0, 0, 0, 0});
    LoadPetState();
    ASSERT_TRUE(ApplyObjectEffects(10));  // Health +10
    // 995 + 10 would be 1005 and stops at the upper limit of 1000.
    EXPECT_EQ(Pet().stats[0], 1000);
    // Index 3 goes from 300 far below 0 and index 7 from 0 far above 1000, and both end at the
    // limit. Indexes 1 and 2 get a change of 0, yet their stored 1500 and -40 are brought into
    // range as well.
    const int32_t deltas[8] = {0, 0, 0, -2000, 0, 0, 0, INT32_MAX};
    ApplyStatDeltas(deltas);
    EXPECT_EQ(Pet().stats[1], 1000);  // out-of-range stored values clamp at the first change
    EXPECT_EQ(Pet().stats[2], 0);
    EXPECT_EQ(Pet().stats[3], 0);
    EXPECT_EQ(Pet().stats[7], 1000);

    int32_t copy[8] = {};
    CopyStats(copy);
    EXPECT_EQ(std::memcmp(copy, Pet().stats, sizeof(copy)), 0);

    // Money is unsigned and is not clamped: 400 - 500 wraps to 4294967196, and adding 104 wraps
    // back to 4.
    AddMoney(-500);
    EXPECT_EQ(Pet().money, 4294967196u);
    AddMoney(104);
    EXPECT_EQ(Pet().money, 4u);
}

// What each change announces, in any order; an owned count is announced
// after it changed, so that whoever hears of it (the pet program, asking
// back) sees the new count.
TEST_F(PetState, EachChangeAnnouncesWhatItChanged)
{
    const int32_t deltas[8] = {1};
    struct {
        // The rows run in order on one state that is not reset between them: the object added in
        // one is used up in the next, and the last use finds none left. That use is still
        // announced, with the count staying at 0, whereas a price above the money at hand
        // announces nothing.
        const char* change;
        std::function<void()> make;
        std::vector<std::string> heard;
    } const cases[] = {
        {"an object's effects", [] { ApplyObjectEffects(2); }, {"lasting", "statistics"}},
        {"statistic deltas", [&deltas] { ApplyStatDeltas(deltas); }, {"lasting", "statistics"}},
        {"a companion's money", [] { AddMoney(5); }, {"lasting"}},
        {"a purchase's price", [] { SpendMoney(1); }, {"lasting", "money spent"}},
        {"a price the money does not cover", [] { SpendMoney(1000000); }, {}},
        {"an object added", [] { AddOwnedObject(1); }, {"added 1, now 1", "lasting"}},
        {"an object used", [] { UseOwnedObject(1); }, {"lasting", "used 1, now 0"}},
        {"an object used that is not held", [] { UseOwnedObject(1); }, {"lasting", "used 1, now 0"}},
    };
    LoadCatalogue(3);
    LoadPetState();
    for (const auto& c : cases) {
        gHeard.clear();
        c.make();
        // Sorting makes the order of the announcements irrelevant, so the expected lists must be
        // written in alphabetical order.
        std::sort(gHeard.begin(), gHeard.end());
        EXPECT_EQ(gHeard, c.heard) << c.change;
    }
}

TEST_F(PetState, ObjectNumbersOutsideTheCatalogueChangeNothing)
{
    LoadCatalogue(3);
    LoadPetState();
    const care::PetState before = Pet();
    // The numbers 3, 68 and 499 are valid slots among the 500 but have no record in a catalogue of
    // three. Slot 68 even holds the starting object, and still it cannot be used: the catalogue's
    // count decides, not the size of the array.
    for (int32_t n : {-1, 3, 68, 499, 500, INT32_MIN}) {
        EXPECT_FALSE(ApplyObjectEffects(n)) << n;
        EXPECT_FALSE(AddOwnedObject(n)) << n;
        EXPECT_FALSE(UseOwnedObject(n)) << n;
    }
    EXPECT_EQ(std::memcmp(before.stats, Pet().stats, sizeof(before.stats)), 0);
    EXPECT_EQ(std::memcmp(before.ownedItems, Pet().ownedItems, sizeof(before.ownedItems)), 0);
    EXPECT_TRUE(gHeard.empty());
}

TEST_F(PetState, SaveWritesOneSlotPerRecordAndTheShutDownTime)
{
    LoadCatalogue(120);
    LoadPetState();
    AddOwnedObject(119);
    AddMoney(5);
    const int32_t deltas[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ApplyStatDeltas(deltas);
    const uint64_t before = CurrentFileTime();
    SavePetState();

    std::vector<uint8_t> owned;
    DWORD type = 0;
    ASSERT_TRUE(ReadRaw("", "ownedItems", &owned, &type));
    EXPECT_EQ(type, static_cast<DWORD>(REG_BINARY));
    // 120 records of 4 bytes each give 480, not the 2000 bytes of all 500 slots. The object added
    // above is number 119, so its count is the last one written.
    ASSERT_EQ(owned.size(), 480u);
    int32_t last = 0;
    std::memcpy(&last, owned.data() + 119 * 4, 4);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(Dword("", "Money"), 405u);
    // The statistic named "8" is the last of the eight: 500 from the new pet plus the last change
    // of 8.
    EXPECT_EQ(Dword("Stats", "8"), 508u);
    EXPECT_GE(Date("Nag\\LastDate"), before);
}

TEST_F(PetState, SaveSkipsAMissingStatsKeyAndGoesOn)
{
    LoadCatalogue(2);
    LoadPetState();
    // Loading a new pet has just created this key, so it is removed again between load and save.
    // Money and the shut-down time must still be written after the statistics have been skipped.
    DeleteKey("Stats");
    SavePetState();
    EXPECT_FALSE(KeyExists("Stats"));  // opened, never created
    EXPECT_EQ(Dword("", "Money"), 400u);
    EXPECT_TRUE(KeyExists("Nag\\LastDate"));
}

// No root key is created here, so the defaults exist in memory alone. Neither loading nor saving
// may create the key.
TEST_F(PetState, WithoutRootKeyEveryStartIsANewPetAndNothingIsWritten)
{
    LoadPetState();
    for (int i = 0; i < kPetStatCount; ++i) {
        EXPECT_EQ(Pet().stats[i], 500);
    }
    EXPECT_EQ(DayCount(), 0);
    EXPECT_EQ(Pet().money, 400u);
    SavePetState();
    EXPECT_FALSE(KeyExists(""));
}

TEST_F(PetState, SuppressSaveOnlyEverSetsTheFlag)
{
    EXPECT_FALSE(Pet().saveSuppressed);
    SuppressSave();
    // The second call would clear the flag again if the function toggled it.
    SuppressSave();
    EXPECT_TRUE(Pet().saveSuppressed);
}

}  // namespace
}  // namespace care::test
