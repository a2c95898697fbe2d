// Any text as a catalogue source: the reader either accepts it whole or
// explains and changes nothing; an accepted source survives the trip to a
// binary file and back, and to canonical text and back, unchanged. The same
// bytes are also read as a binary file by the tool's decoder.
#include <cstring>
#include <string>
#include <vector>

#include "catalogue/catalogue_source.h"
#include "fuzz_expect.h"

namespace {

using namespace care;

bool Same(const CatalogueObject& a, const CatalogueObject& b)
{
    return a.type == b.type && a.name == b.name && a.description == b.description && a.attributes == b.attributes &&
           a.price == b.price && std::memcmp(a.effects, b.effects, sizeof(a.effects)) == 0 &&
           std::memcmp(a.params, b.params, sizeof(a.params)) == 0;
}

bool Same(const std::vector<CatalogueObject>& a, const std::vector<CatalogueObject>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t n = 0; n < a.size(); ++n) {
        if (!Same(a[n], b[n])) {
            return false;
        }
    }
    return true;
}

void CheckRoundTrips(const std::vector<CatalogueObject>& objects)
{
    std::vector<uint8_t> image;
    CARE_FUZZ_EXPECT(EncodeCatalogue(objects, image));
    std::vector<CatalogueObject> decoded;
    CARE_FUZZ_EXPECT(DecodeCatalogue(image.data(), image.size(), decoded));
    CARE_FUZZ_EXPECT(Same(objects, decoded));

    std::string text;
    std::vector<std::string> errors;
    CARE_FUZZ_EXPECT(FormatCatalogueSource(objects, text, errors));
    std::vector<CatalogueObject> reread;
    CARE_FUZZ_EXPECT(ParseCatalogueSource(text, reread, errors));
    CARE_FUZZ_EXPECT(errors.empty());
    CARE_FUZZ_EXPECT(Same(objects, reread));
    std::string again;
    CARE_FUZZ_EXPECT(FormatCatalogueSource(reread, again, errors));
    CARE_FUZZ_EXPECT(again == text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    // A caller's list that a refused source must leave as it was.
    const std::vector<CatalogueObject> before(1);
    std::vector<CatalogueObject> objects = before;
    std::vector<std::string> errors;
    if (ParseCatalogueSource(text, objects, errors)) {
        CARE_FUZZ_EXPECT(errors.empty());
        CheckRoundTrips(objects);
    } else {
        CARE_FUZZ_EXPECT(!errors.empty());
        CARE_FUZZ_EXPECT(Same(objects, before));
    }

    std::vector<uint8_t> bytes(data, data + size);
    std::vector<CatalogueObject> decoded = before;
    if (DecodeCatalogue(bytes.data(), bytes.size(), decoded)) {
        std::vector<uint8_t> image;
        CARE_FUZZ_EXPECT(EncodeCatalogue(decoded, image));
    } else {
        CARE_FUZZ_EXPECT(Same(decoded, before));
    }
    return 0;
}
