/*
 * Converts catalogue objects between three forms: JSON source text, CatalogueObject values and the
 * binary image. Parsing and formatting handle the JSON side, encoding and decoding the image, and
 * the vector of objects is the meeting point. The kStringFields table drives the four strings in
 * all of them, so its order decides both key order and string layout. Each conversion builds its
 * result locally and hands it over only on success, leaving the caller's output alone on failure.
 */
#include "catalogue/catalogue_source.h"

#include <cstring>
#include <limits>
#include <nlohmann/json.hpp>

#include "settings/stat_value_names.h"

namespace care {

namespace {

// Ordered so that a source keeps its key order through a round trip.
using Json = nlohmann::ordered_json;

// The statistics' names as the registry stores them also key the effects, so
// the source and the stored pet never disagree on what a statistic is called.
static_assert(sizeof(kStatValueNames) / sizeof(kStatValueNames[0]) == kStatCount);

// The four strings in record order: source key, object member, record member.
struct StringField {
    const char* key;
    std::string CatalogueObject::*object;
    uint32_t StoredRecord::*record;
};

// FormatCatalogueSource uses one index for both this table and kStringFieldNames, so the two must
// keep the same order or its errors will name the wrong field.
const StringField kStringFields[kStringFieldCount] = {
    {"type", &CatalogueObject::type, &StoredRecord::typeName},
    {"name", &CatalogueObject::name, &StoredRecord::displayName},
    {"description", &CatalogueObject::description, &StoredRecord::description},
    {"attributes", &CatalogueObject::attributes, &StoredRecord::attributes},
};

const char* const kObjectKeys[] = {"type", "name", "description", "attributes", "price", "effects", "params"};
// Repeats kObjectKeys as text for the error message; a key added to one has to be added to the
// other.
const char kObjectKeyList[] = "type, name, description, attributes, price, effects, params";
// Also written out by hand, so a change to kStatValueNames has to be repeated here.
const char kStatNameList[] = "Health, Happiness, Sexiness, Ambient Happiness, Hunger, 6, 7, 8";

// The match is exact, including case and spaces; -1 means no such statistic.
int FindStat(const std::string& name)
{
    for (int stat = 0; stat < kStatCount; ++stat) {
        if (name == kStatValueNames[stat]) {
            return stat;
        }
    }
    return -1;
}

bool IsObjectKey(const std::string& key)
{
    for (const char* known : kObjectKeys) {
        if (key == known) {
            return true;
        }
    }
    return false;
}

// The pointer leads into the object itself, so it is good only while that object lives unchanged.
const Json* Member(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

// Reads an integer within [min, max]; otherwise says why not in problem.
bool ReadInteger(const Json& value, int64_t min, int64_t max, int64_t& out, std::string& problem)
{
    // This test comes first because is_number_integer is true for unsigned numbers too. Comparing
    // as uint64_t keeps a number above the int64_t range from turning negative. Here min is not
    // checked, which holds as long as callers pass a min of 0 or less.
    if (value.is_number_unsigned()) {
        const uint64_t number = value.get<uint64_t>();
        if (number <= static_cast<uint64_t>(max)) {
            out = static_cast<int64_t>(number);
            return true;
        }
    } else if (value.is_number_integer()) {
        const int64_t number = value.get<int64_t>();
        if (number >= min && number <= max) {
            out = number;
            return true;
        }
    }
    // Reached by numbers out of range and by any other type. For a price, 4294967295 passes, while
    // 4294967296, -1 and 3.0 all end here, the last because it is a floating-point number.
    problem = "must be an integer from " + std::to_string(min) + " to " + std::to_string(max) + ", got " + value.dump();
    return false;
}

// Checks one source object and fills object from it, appending an error for
// every field that is missing, of the wrong type or out of range.
class ObjectReader {
public:
    ObjectReader(const Json& source, size_t index, std::vector<std::string>& errors)
        : source_(source), errors_(errors), label_("object " + std::to_string(index))
    {
        // The source may not be an object at all, since Read checks that later, so the name is
        // looked up only when it can be. A named object is labelled like object 2 ("Ball"), others
        // by index alone.
        const Json* name = source.is_object() ? Member(source, "name") : nullptr;
        if (name != nullptr && name->is_string()) {
            label_ += " (\"" + name->get<std::string>() + "\")";
        }
    }

    void Read(CatalogueObject& object)
    {
        if (!source_.is_object()) {
            errors_.push_back(label_ + ": must be a JSON object, got " + source_.type_name());
            return;
        }
        for (const auto& item : source_.items()) {
            // An unknown key is reported and reading goes on, so a single run lists every problem
            // in the object.
            if (!IsObjectKey(item.key())) {
                Fail(item.key(), std::string("unknown field; the fields are ") + kObjectKeyList);
            }
        }
        for (const StringField& field : kStringFields) {
            ReadString(field.key, object.*field.object);
        }
        ReadPrice(object.price);
        ReadEffects(object.effects);
        ReadParams(object.params);
    }

private:
    void Fail(const std::string& field, const std::string& problem)
    {
        errors_.push_back(label_ + ", field " + field + ": " + problem);
    }

    const Json* Require(const char* key)
    {
        const Json* value = Member(source_, key);
        if (value == nullptr) {
            Fail(key, "missing");
        }
        return value;
    }

    void ReadString(const char* key, std::string& out)
    {
        const Json* value = Require(key);
        if (value == nullptr) {
            return;
        }
        if (!value->is_string()) {
            Fail(key, std::string("must be a string, got ") + value->type_name());
            return;
        }
        const std::string& text = value->get_ref<const std::string&>();
        // In the image a string ends at its first zero, so the text after one would be lost on
        // decoding.
        if (text.find('\0') != std::string::npos) {
            Fail(key, "holds a zero byte, which would end the string early");
            return;
        }
        out = text;
    }

    void ReadPrice(uint32_t& out)
    {
        const Json* value = Require("price");
        int64_t number = 0;
        std::string problem;
        if (value == nullptr) {
            return;
        }
        if (!ReadInteger(*value, 0, std::numeric_limits<uint32_t>::max(), number, problem)) {
            Fail("price", problem);
            return;
        }
        out = static_cast<uint32_t>(number);
    }

    // Taking the array by reference keeps its length in the type. A statistic the source does not
    // mention keeps the value the array already had.
    void ReadEffects(int32_t (&out)[kStatCount])
    {
        const Json* effects = Require("effects");
        if (effects == nullptr) {
            return;
        }
        if (!effects->is_object()) {
            Fail("effects", std::string("must be an object keyed by statistic name, got ") + effects->type_name());
            return;
        }
        for (const auto& item : effects->items()) {
            const std::string field = "effects." + item.key();
            const int stat = FindStat(item.key());
            int64_t number = 0;
            std::string problem;
            if (stat < 0) {
                Fail(field, std::string("unknown statistic; the statistics are ") + kStatNameList);
            } else if (!ReadInteger(item.value(), std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max(), number, problem)) {
                Fail(field, problem);
            } else {
                out[stat] = static_cast<int32_t>(number);
            }
        }
    }

    void ReadParams(int32_t (&out)[kParamCount])
    {
        const Json* params = Require("params");
        if (params == nullptr) {
            return;
        }
        // The length is settled before the loop, which then indexes every element without checking
        // again.
        if (!params->is_array() || params->size() != kParamCount) {
            const std::string got =
                params->is_array() ? std::to_string(params->size()) + " elements" : std::string(params->type_name());
            Fail("params", "must be an array of " + std::to_string(kParamCount) + " integers, got " + got);
            return;
        }
        for (int n = 0; n < kParamCount; ++n) {
            int64_t number = 0;
            std::string problem;
            if (!ReadInteger((*params)[n], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                             number, problem)) {
                Fail("params[" + std::to_string(n) + "]", problem);
                // A bad element does not stop the loop, so each wrong parameter gets its own
                // error.
                continue;
            }
            out[n] = static_cast<int32_t>(number);
        }
    }

    const Json& source_;
    std::vector<std::string>& errors_;
    std::string label_;
};

// JSON text is UTF-8; a file's strings need not be.
bool FitsJsonString(const std::string& text)
{
    try {
        (void)Json(text).dump();
        return true;
    } catch (const Json::type_error&) {
        return false;
    }
}

// Copying bytes puts no alignment demand on the target and stores the word in the machine's order,
// little-endian on Windows.
void WriteWord(uint8_t* at, uint32_t word) { std::memcpy(at, &word, sizeof(word)); }

}  // namespace

bool ParseCatalogueSource(const std::string& text, std::vector<CatalogueObject>& objects,
                          std::vector<std::string>& errors)
{
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::exception& error) {
        // Drop the library's "[json.exception.parse_error.101] " tag.
        const std::string what = error.what();
        const size_t tagEnd = what.find("] ");
        errors.push_back("not valid JSON: " + (tagEnd == std::string::npos ? what : what.substr(tagEnd + 2)));
        return false;
    }
    if (!root.is_object()) {
        errors.push_back(std::string("the source must be a JSON object holding \"objects\", got ") + root.type_name());
        return false;
    }
    // The caller's list may already hold errors, so success is judged by whether it grew, not by
    // whether it is empty.
    const size_t errorsBefore = errors.size();
    for (const auto& item : root.items()) {
        if (item.key() != "objects") {
            errors.push_back("unknown top-level key \"" + item.key() + "\"; the only key is \"objects\"");
        }
    }
    const Json* list = Member(root, "objects");
    if (list == nullptr || !list->is_array()) {
        errors.push_back("\"objects\" must be an array of objects");
        // Without a list there is nothing further to check, so this returns at once, unlike the
        // unknown-key errors above.
        return false;
    }
    if (list->size() > kMaxRecordCount) {
        // Too many objects is one more error, not a stop: the objects are still read so that their
        // faults appear in the same run.
        errors.push_back("more than " + std::to_string(kMaxRecordCount) + " objects: " + std::to_string(list->size()));
    }
    std::vector<CatalogueObject> parsed(list->size());
    for (size_t n = 0; n < parsed.size(); ++n) {
        ObjectReader((*list)[n], n, errors).Read(parsed[n]);
    }
    if (errors.size() != errorsBefore) {
        return false;
    }
    // Reached only when no object raised an error, so callers do not receive a partly read list.
    objects = std::move(parsed);
    return true;
}

bool FormatCatalogueSource(const std::vector<CatalogueObject>& objects, std::string& text,
                           std::vector<std::string>& errors)
{
    const size_t errorsBefore = errors.size();
    Json list = Json::array();
    for (size_t n = 0; n < objects.size(); ++n) {
        const CatalogueObject& object = objects[n];
        Json entry = Json::object();
        for (int field = 0; field < kStringFieldCount; ++field) {
            const std::string& value = object.*kStringFields[field].object;
            // Checked for each string so that the error can name the record and field; otherwise
            // the dump at the end would throw for the document as a whole.
            if (!FitsJsonString(value)) {
                errors.push_back("record " + std::to_string(n) + ", field " + kStringFieldNames[field] +
                                 ": not UTF-8 text, which a JSON source cannot hold");
                continue;
            }
            entry[kStringFields[field].key] = value;
        }
        entry["price"] = object.price;
        Json effects = Json::object();
        for (int stat = 0; stat < kStatCount; ++stat) {
            // Zero effects are left out to keep the source short, so an object with no effects
            // gets an empty "effects" object. The key itself has to stay, because parsing requires
            // it.
            if (object.effects[stat] != 0) {
                effects[kStatValueNames[stat]] = object.effects[stat];
            }
        }
        entry["effects"] = std::move(effects);
        Json params = Json::array();
        for (const int32_t param : object.params) {
            params.push_back(param);
        }
        entry["params"] = std::move(params);
        list.push_back(std::move(entry));
    }
    if (errors.size() != errorsBefore) {
        return false;
    }
    Json root = Json::object();
    root["objects"] = std::move(list);
    text = root.dump(2) + "\n";
    return true;
}

bool EncodeCatalogue(const std::vector<CatalogueObject>& objects, std::vector<uint8_t>& image)
{
    if (objects.size() > kMaxRecordCount) {
        return false;
    }
    const size_t tableEnd = kCountBytes + kRecordBytes * objects.size();
    // The sum is kept in 64 bits so that it cannot wrap before it is compared with the 32-bit
    // limit.
    uint64_t total = tableEnd;
    for (const CatalogueObject& object : objects) {
        for (const StringField& field : kStringFields) {
            const std::string& text = object.*field.object;
            // Objects need not come from ParseCatalogueSource, so the zero-byte rule is checked
            // again here.
            if (text.find('\0') != std::string::npos) {
                return false;
            }
            total += text.size() + 1;
        }
    }
    if (total > std::numeric_limits<uint32_t>::max()) {
        return false;  // some offset would not fit its word
    }

    // The record table is laid out first, filled with zeros, and the strings are appended behind
    // it. Each record is copied into its slot once its four string offsets are known.
    std::vector<uint8_t> bytes(tableEnd);
    bytes.reserve(static_cast<size_t>(total));
    WriteWord(bytes.data(), static_cast<uint32_t>(objects.size()));
    for (size_t n = 0; n < objects.size(); ++n) {
        const CatalogueObject& object = objects[n];
        StoredRecord record = {};
        for (const StringField& field : kStringFields) {
            const std::string& text = object.*field.object;
            // The offset is taken before the text is appended and counts from the record array,
            // not the file start. With two objects the first string gets 2 * kRecordBytes, just
            // past the table.
            record.*field.record = static_cast<uint32_t>(bytes.size() - kCountBytes);
            bytes.insert(bytes.end(), text.begin(), text.end());
            bytes.push_back(0);
        }
        record.price = object.price;
        std::memcpy(record.statEffects, object.effects, sizeof(record.statEffects));
        std::memcpy(record.params, object.params, sizeof(record.params));
        // The address is worked out from bytes.data() on each pass because the vector has been
        // growing in between.
        std::memcpy(bytes.data() + kCountBytes + kRecordBytes * n, &record, sizeof(record));
    }
    image = std::move(bytes);
    return true;
}

bool DecodeCatalogue(const uint8_t* bytes, size_t size, std::vector<CatalogueObject>& objects)
{
    // Only the number of faults matters here, so no callback is passed. This must come before any
    // read below, which all rely on the count and offsets having been checked.
    if (CheckCatalogueImage(bytes, size, nullptr, nullptr) != 0) {
        return false;
    }
    uint32_t count = 0;
    std::memcpy(&count, bytes, sizeof(count));
    // Every string was found terminated inside the image by the check above.
    const char* strings = reinterpret_cast<const char*>(bytes + kCountBytes);
    std::vector<CatalogueObject> decoded(count);
    for (uint32_t n = 0; n < count; ++n) {
        StoredRecord record;
        // Copied out rather than read through a cast pointer, as the image may start at any
        // address.
        std::memcpy(&record, bytes + kCountBytes + kRecordBytes * n, sizeof(record));
        CatalogueObject& object = decoded[n];
        for (const StringField& field : kStringFields) {
            // Assigning from a char pointer copies up to the first zero, so the objects own their
            // text and do not depend on the image afterwards.
            object.*field.object = strings + record.*field.record;
        }
        object.price = record.price;
        std::memcpy(object.effects, record.statEffects, sizeof(object.effects));
        std::memcpy(object.params, record.params, sizeof(object.params));
    }
    objects = std::move(decoded);
    return true;
}

}  // namespace care
