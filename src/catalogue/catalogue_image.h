// The catalogue file's byte layout, its well-formedness check and the
// resolution of its string offsets: plain bytes in, no file or platform
// calls, so the same code can be checked natively as well as in the server.
#pragma once

#include <cstddef>
#include <cstdint>

namespace care {

constexpr uint32_t kMaxRecordCount = 500;
constexpr size_t kRecordBytes = 68;
constexpr size_t kCountBytes = 4;
constexpr int kStatCount = 8;
constexpr int kParamCount = 4;

// The on-disk record, word for word. String fields hold offsets counted from
// the start of the record array (file offset 4).
struct StoredRecord {
    uint32_t typeName;
    uint32_t displayName;
    uint32_t description;
    uint32_t attributes;
    uint32_t price;
    int32_t statEffects[kStatCount];
    int32_t params[kParamCount];
};
static_assert(sizeof(StoredRecord) == kRecordBytes);

// A record as the server reads it: the string offsets resolved once at load
// into pointers inside the loaded image.
struct ObjectRecord {
    const char* typeName;
    const char* displayName;
    const char* description;
    const char* attributes;
    uint32_t price;
    int32_t statEffects[kStatCount];
    int32_t params[kParamCount];
};

constexpr int kStringFieldCount = 4;
extern const char* const kStringFieldNames[kStringFieldCount];

enum class CatalogueFaultKind {
    kNoCountWord,        // shorter than the 4-byte count
    kTooManyRecords,     // more than kMaxRecordCount
    kTooShortForCount,   // the records do not fit in the file
    kStringOutside,      // offset + 4 is not inside the file
    kStringUnterminated  // no zero byte before the end of the file
};

struct CatalogueFault {
    CatalogueFaultKind kind;
    int32_t record;  // -1 for faults of the whole file
    int32_t field;   // index into kStringFieldNames, -1 for whole-record faults
    uint64_t value;  // the count, size or offset concerned
};

// Checks a whole file image against the rules of a well-formed catalogue.
// Calls report (when given) for every fault found, in file order, and returns
// the number of faults. Without report it stops at the first fault. Nothing
// outside bytes[0, size) is read.
using CatalogueFaultSink = void (*)(void* context, const CatalogueFault& fault);
int CheckCatalogueImage(const uint8_t* bytes, size_t size, CatalogueFaultSink report, void* context);

// The record count: the image's first word. Only for an image of at least
// kCountBytes.
uint32_t CatalogueRecordCount(const uint8_t* bytes);

// Fills records[0, count) from the stored records of an image that
// CheckCatalogueImage accepted, each string field pointing into bytes.
void ResolveRecordOffsets(const uint8_t* bytes, uint32_t count, ObjectRecord* records);

}  // namespace care
