// The catalogue tool's conversion between the JSON source and the binary file.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/catalogue_source.h"

namespace care {
namespace {

// Canonical text, as FormatCatalogueSource prints it: the extremes of every
// number, an empty string and effects that skip some statistics.
const char kCanonicalSource[] = R"({
  "objects": [
    {
      "type": "Food",
      "name": "Crunchy Apple",
      "description": "A crisp red apple.",
      "attributes": "EG",
      "price": 4294967295,
      "effects": {
        "Health": -2147483648,
        "Ambient Happiness": 2147483647,
        "8": 7
      },
      "params": [
        -1,
        0,
        2147483647,
        -2147483648
      ]
    },
    {
      "type": "Care",
      "name": "Soft Blanket",
      "description": "Warm.\nVery \"soft\".",
      "attributes": "",
      "price": 0,
      "effects": {},
      "params": [
        1,
        2,
        3,
        4
      ]
    }
  ]
}
)";

// Takes the text of zero or more objects, already separated by commas, and pastes it unchecked
// between the brackets. That lets a case pass something that is no object at all: "7" gives a list
// whose single element is a number.
std::string SourceWith(const std::string& objectText) { return R"({"objects": [)" + objectText + "]}"; }

// A source object without faults, from which the error cases derive theirs by changing one field.
// WithField depends on its exact spelling: one space after each colon, the closing brace as the
// last character, and no brackets or commas inside the strings.
const char kGoodObject[] = R"({"type": "Food", "name": "Apple", "description": "Red.", "attributes": "E", "price": 5,)"
                           R"( "effects": {"Hunger": 10}, "params": [0, 0, 0, 0]})";

// Copies the bytes out rather than casting the pointer, because an offset need not be aligned for
// a 32-bit read. The word comes back in the byte order of the machine, and the caller must keep
// offset + 4 within the image, as nothing here checks it.
uint32_t WordAt(const std::vector<uint8_t>& image, size_t offset)
{
    uint32_t word = 0;
    std::memcpy(&word, image.data() + offset, sizeof(word));
    return word;
}

// The two objects differ in what they exercise: the first has an effect and a negative parameter,
// the second an empty description between two filled strings. The layout test spells out the
// resulting bytes and offsets, so a change to any string here shifts its numbers.
std::vector<CatalogueObject> TwoObjects()
{
    std::vector<CatalogueObject> objects(2);
    objects[0].type = "Food";
    objects[0].name = "Apple";
    objects[0].description = "Red.";
    objects[0].attributes = "E";
    objects[0].price = 12;
    objects[0].effects[4] = 150;
    objects[0].params[3] = -9;
    objects[1].type = "Toy";
    objects[1].name = "Ball";
    objects[1].description = "";
    objects[1].attributes = "PZ";
    return objects;
}

// Sends the text through all four conversions, source to objects to image to objects to text, and
// compares the result with the literal it began with. Key order, indentation, escapes and the
// final newline therefore all count. A failed step ends the test at once, since the next one would
// work on its output.
TEST(CatalogueSource, CanonicalSourceSurvivesBuildAndDumpByteForByte)
{
    std::vector<CatalogueObject> objects;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseCatalogueSource(kCanonicalSource, objects, errors)) << (errors.empty() ? "" : errors[0]);
    ASSERT_EQ(objects.size(), 2u);
    // The largest unsigned 32-bit price and both ends of the signed effect range would be damaged
    // by a detour through a narrower or wrongly signed type. Index 7 is reached by the key "8",
    // which is the name of that statistic and not its index.
    EXPECT_EQ(objects[0].price, 4294967295u);
    EXPECT_EQ(objects[0].effects[0], INT32_MIN);
    EXPECT_EQ(objects[0].effects[3], INT32_MAX);
    EXPECT_EQ(objects[0].effects[7], 7);

    std::vector<uint8_t> image;
    ASSERT_TRUE(EncodeCatalogue(objects, image));
    // With no callback and no context the check just counts faults, so 0 means that the encoder's
    // output passes the same check that is applied to files being loaded.
    EXPECT_EQ(CheckCatalogueImage(image.data(), image.size(), nullptr, nullptr), 0);
    std::vector<CatalogueObject> decoded;
    ASSERT_TRUE(DecodeCatalogue(image.data(), image.size(), decoded));
    std::string text;
    ASSERT_TRUE(FormatCatalogueSource(decoded, text, errors));
    EXPECT_EQ(text, kCanonicalSource);
}

// The source names Hunger before Happiness and gives Health as 0. The expected text has the two
// non-zero effects the other way round and no Health, so the order comes from the statistic's
// index and not from the input.
TEST(CatalogueSource, DumpWritesOnlyNonZeroEffectsInStatisticOrder)
{
    std::vector<CatalogueObject> objects;
    std::vector<std::string> errors;
    const std::string source =
        SourceWith(R"({"type": "T", "name": "N", "description": "D", "attributes": "A", "price": 1,)"
                   R"( "effects": {"Hunger": 5, "Health": 0, "Happiness": 2}, "params": [0, 0, 0, 0]})");
    ASSERT_TRUE(ParseCatalogueSource(source, objects, errors));
    std::string text;
    ASSERT_TRUE(FormatCatalogueSource(objects, text, errors));
    EXPECT_NE(text.find("\"effects\": {\n        \"Happiness\": 2,\n        \"Hunger\": 5\n      }"), std::string::npos)
        << text;
}

TEST(CatalogueSource, EncodeLaysStringsOutAfterTheRecordsInRecordOrder)
{
    std::vector<uint8_t> image;
    ASSERT_TRUE(EncodeCatalogue(TwoObjects(), image));

    // The first record's strings take 5 + 6 + 5 + 2 = 18 bytes and the second's 4 + 5 + 1 + 3 =
    // 13, terminators included. The two zeros in a row after Ball are its terminator and the empty
    // description, which still takes a byte of its own. sizeof counts the literal's own closing
    // zero, which serves as the terminator of PZ.
    const char strings[] = "Food\0Apple\0Red.\0E\0Toy\0Ball\0\0PZ";  // plus the final terminator
    // With a 4-byte count and two records of 68 bytes the strings begin at byte 140 of the image,
    // so the whole image is 140 + 31 = 171 bytes long.
    const size_t tableEnd = kCountBytes + 2 * kRecordBytes;
    ASSERT_EQ(image.size(), tableEnd + sizeof(strings));
    EXPECT_EQ(std::memcmp(image.data() + tableEnd, strings, sizeof(strings)), 0);
    EXPECT_EQ(WordAt(image, 0), 2u);

    // Offsets count from the record array, so the first string sits at 68 * n.
    const uint32_t expectedOffsets[2][kStringFieldCount] = {{136, 141, 147, 152}, {154, 158, 163, 164}};
    // A stored offset is 4 less than the position in the image, because the count word is left
    // out. The first string lies at byte 140 and is stored as 136; the second record's first
    // string follows 18 bytes later, at 154.
    for (size_t record = 0; record < 2; ++record) {
        const size_t at = kCountBytes + kRecordBytes * record;
        for (int field = 0; field < kStringFieldCount; ++field) {
            // The four string offsets are the first four words of a record, in the order type,
            // name, description, attributes.
            EXPECT_EQ(WordAt(image, at + 4 * field), expectedOffsets[record][field])
                << "record " << record << " field " << kStringFieldNames[field];
        }
    }
    // Within a record the price follows the 16 bytes of string offsets, the eight effects take
    // bytes 20 to 51 and the four parameters bytes 52 to 67. These positions are written as
    // numbers so that a changed layout fails here instead of moving along with the code.
    EXPECT_EQ(WordAt(image, kCountBytes + 16), 12u);                   // price
    EXPECT_EQ(WordAt(image, kCountBytes + 20 + 4 * 4), 150u);          // Hunger effect
    EXPECT_EQ(WordAt(image, kCountBytes + 52 + 3 * 4), uint32_t(-9));  // last param
}

TEST(CatalogueSource, EmptyCatalogueIsJustACountWord)
{
    std::vector<uint8_t> image;
    ASSERT_TRUE(EncodeCatalogue({}, image));
    EXPECT_EQ(image, std::vector<uint8_t>(4, 0));
}

// One faulty source and the message it must lead to. The text in what also becomes part of the
// test's name, so it has to stay unique even after its spaces and punctuation have turned into
// underscores.
struct SourceErrorCase {
    const char* what;
    std::string source;
    const char* expected;  // part of the message
};

class SourceErrors : public testing::TestWithParam<SourceErrorCase> {};

TEST_P(SourceErrors, RefusesTheSourceAndSaysWhere)
{
    const SourceErrorCase& testCase = GetParam();
    // Three default objects stand in for a caller's earlier result. A parser that cleared or
    // filled the list before finding the fault would change the size checked below.
    std::vector<CatalogueObject> objects(3);  // must be left alone
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseCatalogueSource(testCase.source, objects, errors));
    EXPECT_EQ(objects.size(), 3u);
    // Each source holds a single fault and must yield a single message, so one mistake may not
    // bring follow-up errors with it. The assertion stops the test on an empty list, before
    // errors[0] is read.
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "" : errors[0]);
    EXPECT_NE(errors[0].find(testCase.expected), std::string::npos) << errors[0];
}

// Written out in full because WithField can replace or add a field but cannot take one away.
const char kMissingPrice[] = R"({"type": "Food", "name": "Apple", "description": "Red.", "attributes": "E",)"
                             R"( "effects": {}, "params": [0, 0, 0, 0]})";

std::string WithField(const char* key, const char* value)
{
    // Replaces one field of kGoodObject, or adds it when it is not there.
    std::string text = kGoodObject;
    // The quotes, the colon and the space belong to the search text, so a value that happens to
    // contain the key's letters is not taken for the key.
    const std::string quoted = std::string("\"") + key + "\": ";
    const size_t start = text.find(quoted);
    if (start == std::string::npos) {
        // An absent key goes at the end: the last brace is cut off, the new field appended and the
        // brace put back. The key colour with the value "red" makes the object end in , "colour":
        // "red"}.
        return text.substr(0, text.size() - 1) + ", " + quoted + value + "}";
    }
    size_t end = start + quoted.size();
    int depth = 0;
    // Finds the end of the old value by counting brackets. In "effects" the depth goes to 1 and
    // back to 0, and the comma that follows ends the value. In "params" the commas inside are
    // passed over at depth 1, and the brace that closes the whole object takes the depth to -1.
    for (; end < text.size(); ++end) {
        const char c = text[end];
        depth += (c == '[' || c == '{') - (c == ']' || c == '}');
        if (depth < 0 || (depth == 0 && c == ',')) {
            break;
        }
    }
    // The terminating comma or brace is still in the tail, so the new value must not bring its
    // own. It is inserted as raw JSON, which is why string values are passed with their quotes.
    return text.substr(0, start) + quoted + value + text.substr(end);
}

// Repeats the same object, so duplicates are part of what the parser accepts. The comma goes
// before every object but the first, and a count of 0 gives an empty text.
std::string ManyObjects(size_t count)
{
    std::string list;
    for (size_t n = 0; n < count; ++n) {
        list += (n == 0 ? "" : ",") + std::string(kGoodObject);
    }
    return list;
}

// The numeric cases sit just outside their ranges: 4294967296 is one more than the largest price,
// and 2147483648 and -2147483649 lie one step beyond each end of int32. An object is reported with
// its name where that can be read and by number alone where the name itself is at fault. The zero
// byte is written as a JSON escape in a raw string, so it comes into being in the JSON parser and
// not in the C++ literal.
INSTANTIATE_TEST_SUITE_P(
    CatalogueSource, SourceErrors,
    testing::Values(
        SourceErrorCase{"not JSON", "{\"objects\": [", "not valid JSON"},
        SourceErrorCase{"top level array", "[]", "must be a JSON object"},
        SourceErrorCase{"objects missing", "{}", "\"objects\" must be an array"},
        SourceErrorCase{"stray top-level key", R"({"objects": [], "version": 2})", "unknown top-level key \"version\""},
        SourceErrorCase{"object not an object", SourceWith("7"), "object 0: must be a JSON object"},
        SourceErrorCase{"missing field", SourceWith(kMissingPrice), "object 0 (\"Apple\"), field price: missing"},
        SourceErrorCase{"name of wrong type", SourceWith(WithField("name", "5")),
                        "object 0, field name: must be a string"},
        SourceErrorCase{"zero byte in a string", SourceWith(WithField("description", R"("a\u0000b")")),
                        "field description: holds a zero byte"},
        SourceErrorCase{"unknown field", SourceWith(WithField("colour", "\"red\"")), "field colour: unknown field"},
        SourceErrorCase{"negative price", SourceWith(WithField("price", "-1")),
                        "field price: must be an integer from 0 to 4294967295, got -1"},
        SourceErrorCase{"price past 32 bits", SourceWith(WithField("price", "4294967296")), "field price: must be"},
        SourceErrorCase{"fractional price", SourceWith(WithField("price", "1.5")), "field price: must be"},
        SourceErrorCase{"price as text", SourceWith(WithField("price", "\"5\"")), "field price: must be"},
        SourceErrorCase{"effects not an object", SourceWith(WithField("effects", "[]")),
                        "field effects: must be an object"},
        SourceErrorCase{"unknown statistic", SourceWith(WithField("effects", R"({"Mood": 1})")),
                        "field effects.Mood: unknown statistic"},
        SourceErrorCase{"effect past int32", SourceWith(WithField("effects", R"({"Hunger": 2147483648})")),
                        "field effects.Hunger: must be an integer from -2147483648 to 2147483647"},
        SourceErrorCase{"effect below int32", SourceWith(WithField("effects", R"({"6": -2147483649})")),
                        "field effects.6: must be"},
        SourceErrorCase{"three params", SourceWith(WithField("params", "[1, 2, 3]")),
                        "field params: must be an array of 4 integers, got 3 elements"},
        SourceErrorCase{"params not an array", SourceWith(WithField("params", "{}")),
                        "field params: must be an array of 4 integers, got object"},
        SourceErrorCase{"param not an integer", SourceWith(WithField("params", "[1, 2, true, 4]")),
                        "field params[2]: must be an integer"},
        SourceErrorCase{"too many objects", SourceWith(ManyObjects(kMaxRecordCount + 1)),
                        "more than 500 objects: 501"}),
    [](const testing::TestParamInfo<SourceErrorCase>& info) {
        // GoogleTest takes only letters, digits and underscores in a parameter name, so "price
        // past 32 bits" becomes price_past_32_bits. The cast matters because isalnum is undefined
        // for negative char values.
        std::string name = info.param.what;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

TEST(CatalogueSource, ReportsEveryFaultyObjectNotJustTheFirst)
{
    // Three objects, of which the middle one is good, so the numbers 0 and 2 show that the
    // position in the list is counted and not the number of faults. The replace call inserts the
    // stray key right after the opening brace, ahead of the name, and the message must still say
    // "Pear".
    const std::string source = R"({"objects": [)" + WithField("price", "-1") + "," + std::string(kGoodObject) + "," +
                               WithField("name", "\"Pear\"").replace(1, 0, "\"oops\": 1, ") + "]}";
    std::vector<CatalogueObject> objects;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParseCatalogueSource(source, objects, errors));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("object 0 (\"Apple\"), field price"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("object 2 (\"Pear\"), field oops"), std::string::npos) << errors[1];
}

// The accepted side of the limit, whose refused side is the case with 501 objects. The count word
// is read back to show that the encoder stores all 500.
TEST(CatalogueSource, AcceptsExactlyFiveHundredObjects)
{
    std::vector<CatalogueObject> objects;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParseCatalogueSource(SourceWith(ManyObjects(kMaxRecordCount)), objects, errors));
    std::vector<uint8_t> image;
    EXPECT_TRUE(EncodeCatalogue(objects, image));
    EXPECT_EQ(WordAt(image, 0), kMaxRecordCount);
}

TEST(CatalogueSource, RefusesWhatCannotBeStoredOrShownAndKeepsTheOutput)
{
    std::vector<CatalogueObject> withZero = TwoObjects();
    // The length is given explicitly because a string built from the literal alone would stop at
    // the zero. In the file a zero ends a string, so this name would come back as "Ba"; the
    // encoder has to refuse it instead of shortening it.
    withZero[1].name = std::string("Ba\0ll", 5);
    std::vector<CatalogueObject> tooMany(kMaxRecordCount + 1);
    const std::vector<uint8_t> untouched = {1, 2, 3};
    for (const auto& objects : {withZero, tooMany}) {
        // A fresh copy on each pass, so that output written for one input cannot hide what happens
        // with the other.
        std::vector<uint8_t> image = untouched;
        EXPECT_FALSE(EncodeCatalogue(objects, image));
        EXPECT_EQ(image, untouched);
    }

    std::vector<uint8_t> good;
    ASSERT_TRUE(EncodeCatalogue(TwoObjects(), good));
    std::vector<CatalogueObject> decoded(1);
    // The image ends with the terminator of PZ, so leaving out one byte is enough to make the last
    // string run to the end of the data.
    EXPECT_FALSE(DecodeCatalogue(good.data(), good.size() - 1, decoded));  // last string unterminated
    EXPECT_EQ(decoded.size(), 1u);

    std::vector<CatalogueObject> latin1 = TwoObjects();
    // The byte E9 on its own is not valid UTF-8, which JSON text has to be. The binary format
    // would hold it, so it is the dump that must refuse, naming the record and the field.
    latin1[0].description = "Caf\xe9";
    std::string text = "kept";
    std::vector<std::string> errors;
    EXPECT_FALSE(FormatCatalogueSource(latin1, text, errors));
    EXPECT_EQ(text, "kept");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("record 0, field description"), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace care
