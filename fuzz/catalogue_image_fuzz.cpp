// Any bytes as a catalogue file: the check must never read outside them, both
// of its modes must agree, the tool must word every fault, and an accepted
// image must resolve into strings that lie, terminator included, inside it.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue_faults.h"
#include "catalogue/catalogue_image.h"
#include "fuzz_expect.h"

namespace {

using namespace care;

struct FaultTally {
    int faults = 0;
    uint32_t count = 0;
};

void CountFault(void* context, const CatalogueFault& fault)
{
    auto* tally = static_cast<FaultTally*>(context);
    ++tally->faults;
    const bool wholeFile = fault.record == -1 && fault.field == -1;
    const bool oneString = fault.record >= 0 && static_cast<uint32_t>(fault.record) < tally->count &&
                           fault.field >= 0 && fault.field < kStringFieldCount;
    CARE_FUZZ_EXPECT(wholeFile || oneString);
}

bool Inside(const uint8_t* image, size_t size, const char* at)
{
    const auto* byte = reinterpret_cast<const uint8_t*>(at);
    return byte >= image + kCountBytes && byte < image + size;
}

// Every string of every record, read the way the queries read them.
void ReadResolved(const uint8_t* image, size_t size)
{
    const uint32_t count = CatalogueRecordCount(image);
    auto records = std::make_unique<ObjectRecord[]>(kMaxRecordCount);
    ResolveRecordOffsets(image, count, records.get());
    for (uint32_t n = 0; n < count; ++n) {
        const ObjectRecord& record = records[n];
        for (const char* text : {record.typeName, record.displayName, record.description, record.attributes}) {
            CARE_FUZZ_EXPECT(Inside(image, size, text));
            const size_t length = std::strlen(text);
            CARE_FUZZ_EXPECT(Inside(image, size, text + length));
        }
        int attributeBytes = 0;
        for (const char* p = record.attributes; *p != '\0'; ++p) {
            ++attributeBytes;
        }
        CARE_FUZZ_EXPECT(static_cast<size_t>(attributeBytes) == std::strlen(record.attributes));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A private copy of exactly the file's size, as the server makes one, so
    // the sanitizer sees any read past its end.
    auto image = std::make_unique<uint8_t[]>(size);
    if (size != 0) {
        std::memcpy(image.get(), data, size);
    }

    const int firstFault = CheckCatalogueImage(image.get(), size, nullptr, nullptr);
    FaultTally tally;
    tally.count = size >= kCountBytes ? CatalogueRecordCount(image.get()) : 0;
    const int allFaults = CheckCatalogueImage(image.get(), size, CountFault, &tally);
    CARE_FUZZ_EXPECT(allFaults == tally.faults);
    CARE_FUZZ_EXPECT((firstFault == 0) == (allFaults == 0));
    CARE_FUZZ_EXPECT(firstFault <= allFaults);

    std::vector<std::string> lines;
    CARE_FUZZ_EXPECT(ListCatalogueFaults(image.get(), size, lines) == allFaults);
    CARE_FUZZ_EXPECT(lines.size() == static_cast<size_t>(allFaults));

    if (allFaults == 0) {
        ReadResolved(image.get(), size);
    }
    return 0;
}
