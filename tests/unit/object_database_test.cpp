/*
 * Writes catalogue files byte by byte into a scratch folder, points the registry settings at them
 * and checks what the object database makes of them. A load joins two settings into a path, checks
 * the image and then answers lookups by record number, or refuses the file and reports no objects.
 * The malformed images go both to the checker, which names the fault, and through a complete load.
 * The lookup functions work on the catalogue loaded last, so a test has to load one before it
 * asks.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "catalogue/object_database.h"
#include "scratch_registry.h"
#include "settings/settings_store.h"

namespace care::test {
namespace {

class ObjectDatabase : public ScratchRegistry {
protected:
    // Installs bytes as the catalogue file and loads it.
    bool Load(const std::vector<uint8_t>& bytes)
    {
        // The root key has to be there before the settings are written. The loader finds the file
        // by joining the two values, and the folder path already ends in a separator. Calling this
        // again in the same test overwrites the file.
        CreateRoot();
        folder_.Write("objects.bin", bytes);
        SetText("", "LocalRoot", folder_.Path());
        SetText("", "DataBaseFile", "objects.bin");
        return LoadObjectDatabase();
    }

    ScratchFolder folder_;
};

// The second price is above INT32_MAX, so it survives only as an unsigned number. The second
// object's empty attributes are the last string in the file, and the malformed variants below rely
// on that.
std::vector<uint8_t> TwoObjects()
{
    FixtureObject bowl{"Food", "Bowl of Rice",           "Plain but filling.", "EF",
                       25,     {1, 2, 3, 4, 5, 6, 7, 8}, {9, -10, 11, 12}};
    FixtureObject ball{"Toy", "Red Ball", "Bounces.", "", 4000000000u, {}, {}};
    return BuildCatalogue({bowl, ball});
}

TEST_F(ObjectDatabase, LoadsRecordsAndResolvesStrings)
{
    ASSERT_TRUE(Load(TwoObjects()));
    ASSERT_EQ(ObjectCount(), 2u);
    const ObjectRecord* bowl = FindObject(0);
    ASSERT_NE(bowl, nullptr);
    EXPECT_STREQ(bowl->typeName, "Food");
    EXPECT_STREQ(bowl->displayName, "Bowl of Rice");
    EXPECT_STREQ(bowl->description, "Plain but filling.");
    EXPECT_STREQ(bowl->attributes, "EF");
    EXPECT_EQ(bowl->price, 25u);
    EXPECT_EQ(bowl->statEffects[7], 8);
    EXPECT_EQ(FindObject(1)->price, 4000000000u);
    // Record numbers run from 0 to the count less one. A number outside that range, negative ones
    // included, gives a null pointer.
    EXPECT_EQ(FindObject(2), nullptr);
    EXPECT_EQ(FindObject(-1), nullptr);
}

// A count of 0 with nothing after it is a valid catalogue, so the load succeeds; having no objects
// is not the same as having failed.
TEST_F(ObjectDatabase, FourByteEmptyCatalogueLoads)
{
    EXPECT_TRUE(Load({0, 0, 0, 0}));
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_EQ(FindObject(0), nullptr);
}

TEST_F(ObjectDatabase, StringOffsetsCountFromTheRecordArray)
{
    // One record, then "ab" at file offset 72, which is stored as 68. Counted
    // from the file's start, 68 would land on the record's last word (zeros).
    std::vector<uint8_t> bytes(4 + 68, 0);
    PutWord(bytes, 0, 1);
    bytes.insert(bytes.end(), {'a', 'b', 0});
    PutWord(bytes, 4, 68);       // typeName: "ab"
    // Offsets may point into the middle of another string: 68 reads "ab", 69 its tail "b" and 70
    // just the terminator, an empty string.
    PutWord(bytes, 4 + 4, 69);   // displayName: "b"
    PutWord(bytes, 4 + 8, 70);   // description: ""
    // An offset need not lead to the string area either. Byte 16 of the record array is the price;
    // as a little-endian word the letter is followed by three zero bytes, so it reads as a
    // terminated string.
    PutWord(bytes, 4 + 12, 16);  // attributes: the price word, "C"
    PutWord(bytes, 4 + 16, 'C');
    ASSERT_TRUE(Load(bytes));
    const ObjectRecord* record = FindObject(0);
    EXPECT_STREQ(record->typeName, "ab");
    EXPECT_STREQ(record->displayName, "b");
    EXPECT_STREQ(record->description, "");
    EXPECT_STREQ(record->attributes, "C");
}

// The image comes from a function, so it is built when the case runs. A record and field of -1
// mean that the fault concerns the file as a whole; otherwise the field counts the four strings
// from 0, so 2 is the description and 3 the attributes.
struct MalformedCase {
    const char* name;
    std::vector<uint8_t> (*make)();
    CatalogueFaultKind kind;
    int32_t record;
    int32_t field;
};

std::vector<uint8_t> Truncated()
{
    std::vector<uint8_t> bytes = TwoObjects();
    // The count still says two, which needs 4 + 2 * 68 = 140 bytes; 139 remain, one too few.
    bytes.resize(4 + 68 + 67);
    return bytes;
}
std::vector<uint8_t> TooMany()
{
    // The file has its full length for 501 records, 34072 bytes, so the count is the one thing
    // wrong with it and the fault cannot be reported as a short file.
    std::vector<uint8_t> bytes(4 + 68 * 501, 0);
    PutWord(bytes, 0, 501);
    return bytes;
}
std::vector<uint8_t> OffsetOutside()
{
    std::vector<uint8_t> bytes = TwoObjects();
    // Offsets leave out the count word, so the size less 4 is the first position behind the data.
    PutWord(bytes, 4 + 68 + 8, static_cast<uint32_t>(bytes.size() - 4));  // description of record 1: one past the end
    return bytes;
}
std::vector<uint8_t> OffsetHuge()
{
    std::vector<uint8_t> bytes = TwoObjects();
    // Adding the 4 bytes of the count word in 32-bit arithmetic would turn this offset into 3,
    // which lies inside the file. The bounds check must not be fooled by that sum.
    PutWord(bytes, 4 + 12, 0xFFFFFFFFu);  // attributes of record 0
    return bytes;
}
std::vector<uint8_t> Unterminated()
{
    std::vector<uint8_t> bytes = TwoObjects();
    bytes.back() = 'X';  // the last string ("" attributes of record 1) loses its zero
    return bytes;
}
std::vector<uint8_t> ThreeBytes() { return {1, 0, 0}; }

const MalformedCase kMalformed[] = {
    {"too short for its count", Truncated, CatalogueFaultKind::kTooShortForCount, -1, -1},
    {"more than 500 records", TooMany, CatalogueFaultKind::kTooManyRecords, -1, -1},
    {"offset one past the end", OffsetOutside, CatalogueFaultKind::kStringOutside, 1, 2},
    {"offset that wraps 32 bits", OffsetHuge, CatalogueFaultKind::kStringOutside, 0, 3},
    {"string without terminator", Unterminated, CatalogueFaultKind::kStringUnterminated, 1, 3},
    {"shorter than the count word", ThreeBytes, CatalogueFaultKind::kNoCountWord, -1, -1},
};

TEST_F(ObjectDatabase, MalformedFilesAreRefusedAndNamed)
{
    for (const MalformedCase& c : kMalformed) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = c.make();
        std::vector<CatalogueFault> faults;
        // The callback captures nothing and reaches the vector through the context pointer. Both
        // the returned count and the number of calls must be 1, so neither can drift from the
        // other.
        const int count = CheckCatalogueImage(
            bytes.data(), bytes.size(),
            [](void* context, const CatalogueFault& fault) {
                static_cast<std::vector<CatalogueFault>*>(context)->push_back(fault);
            },
            &faults);
        ASSERT_EQ(count, 1);
        ASSERT_EQ(faults.size(), 1u);
        EXPECT_EQ(faults[0].kind, c.kind);
        EXPECT_EQ(faults[0].record, c.record);
        EXPECT_EQ(faults[0].field, c.field);
        // The same bytes then take the way through file and settings, where a single fault must
        // make the load fail and leave no object to be found.
        EXPECT_FALSE(Load(bytes));
        EXPECT_EQ(ObjectCount(), 0u);
    }
}

TEST_F(ObjectDatabase, LoadFailsWithoutItsFileOrSettings)
{
    EXPECT_FALSE(LoadObjectDatabase());  // no root key at all
    EXPECT_FALSE(Load({}));              // a file of size 0 cannot be mapped

    // LocalRoot is still in place from the call before, so the joined path is well formed and
    // merely names a file that is not there.
    SetText("", "DataBaseFile", "missing.bin");
    RedirectSettingsRootForTests(root_.c_str());
    EXPECT_FALSE(LoadObjectDatabase());

    // LocalRoot without its separator is joined as it is.
    folder_.Write("objects.bin", TwoObjects());
    std::string bare = folder_.Path();
    // Takes the separator off the folder, and the file name below brings one instead. Plain
    // joining therefore still gives the right path.
    bare.pop_back();
    SetText("", "LocalRoot", bare);
    SetText("", "DataBaseFile", "\\objects.bin");
    RedirectSettingsRootForTests(root_.c_str());
    EXPECT_TRUE(LoadObjectDatabase());
}

TEST_F(ObjectDatabase, JoinedPathLongerThanTheBufferFails)
{
    CreateRoot();
    // The folder part has 3 + 200 + 1 = 204 characters and the name 60, together 264, which is
    // past the 260 of MAX_PATH. The load must fail rather than go on with a shortened path.
    SetText("", "LocalRoot", "C:\\" + std::string(200, 'r') + "\\");
    SetText("", "DataBaseFile", std::string(60, 'f'));
    EXPECT_FALSE(LoadObjectDatabase());
}

TEST_F(ObjectDatabase, AttributeCapacityDecidesBetweenStringAndEmptyText)
{
    ASSERT_TRUE(Load(TwoObjects()));
    // The text "EF" needs three bytes with its terminator. With room for two it is not cut to "E"
    // but replaced by an empty text, and the return value is the full length 2 in every row. Even
    // a capacity of 0 or -5 writes the terminator, so the area must have at least one byte.
    struct {
        int32_t capacity;
        const char* expected;
    } const cases[] = {{3, "EF"}, {2, ""}, {0, ""}, {-5, ""}};
    for (const auto& c : cases) {
        char area[8];
        std::memset(area, '#', sizeof(area));
        EXPECT_EQ(GetObjectAttr(0, c.capacity, area), 2) << c.capacity;
        EXPECT_STREQ(area, c.expected) << c.capacity;
    }
    char area[4] = {'#', '#', '#', '#'};
    // An unknown object gives -1, which cannot be confused with the length of an empty text, and
    // the caller's area is not touched.
    EXPECT_EQ(GetObjectAttr(7, 4, area), -1);
    EXPECT_EQ(area[0], '#');
}

TEST_F(ObjectDatabase, TypeMatchIgnoresCaseAndAttributesDoNot)
{
    ASSERT_TRUE(Load(TwoObjects()));
    EXPECT_EQ(MatchObjectType(0, "fOOD"), 1);
    EXPECT_EQ(MatchObjectType(0, "Food "), 0);
    EXPECT_EQ(MatchObjectType(1, "Food"), 0);
    EXPECT_EQ(MatchObjectType(2, "Food"), 0);

    EXPECT_EQ(ObjectAttrContains(0, 'F'), 1);
    EXPECT_EQ(ObjectAttrContains(0, 'f'), 0);
    // Every string ends in a zero, which strchr would find; asking for that character must still
    // give 0, for filled and for empty attributes alike.
    EXPECT_EQ(ObjectAttrContains(0, '\0'), 0);
    EXPECT_EQ(ObjectAttrContains(1, '\0'), 0);
    EXPECT_EQ(ObjectAttrContains(-3, 'F'), 0);

    int32_t params[4] = {};
    EXPECT_EQ(GetObjectParams(0, params), 1);
    EXPECT_EQ(params[0], 9);
    EXPECT_EQ(params[1], -10);
    EXPECT_EQ(params[3], 12);
    int32_t untouched[4] = {5, 5, 5, 5};
    // For an unknown object the result is 0 and the array keeps its contents, so a caller has to
    // look at the result before using the values.
    EXPECT_EQ(GetObjectParams(2, untouched), 0);
    EXPECT_EQ(untouched[0], 5);
}

TEST_F(ObjectDatabase, ReleaseForgetsEverything)
{
    ASSERT_TRUE(Load(TwoObjects()));
    ReleaseObjectDatabase();
    EXPECT_EQ(ObjectCount(), 0u);
    EXPECT_EQ(FindObject(0), nullptr);
    ReleaseObjectDatabase();  // twice is harmless
}

}  // namespace
}  // namespace care::test
