/*
 * Turns the raw bytes of a catalogue into records in two steps whose order matters. The check
 * proves that the count, the record array and each string lie inside the image; the resolver then
 * makes pointers of the offsets without testing anything again. The resolved records borrow their
 * strings from the image, so it must stay in place as long as they are used.
 */
#include "catalogue/catalogue_image.h"

#include <cstring>

namespace care {

namespace {

// Does no bounds check; the caller must know that the record exists. Record 2 starts at byte 4 +
// 68 * 2 = 140.
StoredRecord ReadStoredRecord(const uint8_t* bytes, uint32_t index)
{
    StoredRecord record;
    std::memcpy(&record, bytes + kCountBytes + kRecordBytes * index, sizeof(record));
    return record;
}

// The string offsets are the record's first four words, in the order of kStringFieldNames. One
// field number serves both, so reordering either would report faults under the wrong name.
const uint32_t* StringOffsets(const StoredRecord& record) { return &record.typeName; }

bool Report(CatalogueFaultSink report, void* context, const CatalogueFault& fault)
{
    if (report != nullptr) {
        report(context, fault);
    }
    return report != nullptr;  // keep going only when someone wants every fault
}

}  // namespace

const char* const kStringFieldNames[kStringFieldCount] = {"typeName", "displayName", "description", "attributes"};

uint32_t CatalogueRecordCount(const uint8_t* bytes)
{
    uint32_t word;
    std::memcpy(&word, bytes, sizeof(word));
    return word;
}

int CheckCatalogueImage(const uint8_t* bytes, size_t size, CatalogueFaultSink report, void* context)
{
    if (size < kCountBytes) {
        Report(report, context, {CatalogueFaultKind::kNoCountWord, -1, -1, size});
        return 1;
    }
    const uint32_t count = CatalogueRecordCount(bytes);
    if (count > kMaxRecordCount) {
        Report(report, context, {CatalogueFaultKind::kTooManyRecords, -1, -1, count});
        return 1;
    }
    // A count of 10 needs 684 bytes, and a count of 0 is accepted with the count word alone.
    const uint64_t needed = kCountBytes + static_cast<uint64_t>(kRecordBytes) * count;
    if (size < needed) {
        Report(report, context, {CatalogueFaultKind::kTooShortForCount, -1, -1, needed});
        return 1;
    }
    int faults = 0;
    for (uint32_t n = 0; n < count; ++n) {
        const StoredRecord record = ReadStoredRecord(bytes, n);
        const uint32_t* offsets = StringOffsets(record);
        for (int field = 0; field < kStringFieldCount; ++field) {
            // Added in 64 bits: an offset of 0xFFFFFFFF would otherwise wrap round to 3 and seem
            // to lie inside the file.
            const uint64_t start = kCountBytes + static_cast<uint64_t>(offsets[field]);
            CatalogueFault fault{CatalogueFaultKind::kStringOutside, static_cast<int32_t>(n), field, offsets[field]};
            // Must come before the search for the terminator, whose length of size - start would
            // wrap if start lay beyond the end.
            if (start >= size) {
                ++faults;
            } else if (std::memchr(bytes + start, 0, size - start) == nullptr) {
                fault.kind = CatalogueFaultKind::kStringUnterminated;
                ++faults;
            } else {
                continue;
            }
            if (!Report(report, context, fault)) {
                return faults;
            }
        }
    }
    return faults;
}

// Strings count from the start of the record array: file offset = offset + 4.
void ResolveRecordOffsets(const uint8_t* bytes, uint32_t count, ObjectRecord* records)
{
    const char* base = reinterpret_cast<const char*>(bytes + kCountBytes);
    for (uint32_t n = 0; n < count; ++n) {
        const StoredRecord stored = ReadStoredRecord(bytes, n);
        ObjectRecord& record = records[n];
        record.typeName = base + stored.typeName;
        record.displayName = base + stored.displayName;
        record.description = base + stored.description;
        record.attributes = base + stored.attributes;
        record.price = stored.price;
        std::memcpy(record.statEffects, stored.statEffects, sizeof(record.statEffects));
        std::memcpy(record.params, stored.params, sizeof(record.params));
    }
}

}  // namespace care
