// The catalogue of objects: one file of 32-bit little-endian words and
// zero-terminated 8-bit strings, copied into memory once at start-up.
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
    kNoCountWord,       // shorter than the 4-byte count
    kTooManyRecords,    // more than kMaxRecordCount
    kTooShortForCount,  // the records do not fit in the file
    kStringOutside,     // offset + 4 is not inside the file
    kStringUnterminated // no zero byte before the end of the file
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

// Loads LocalRoot + DataBaseFile. Returns 1 on success, 0 on failure (the
// server must not start); a failed load holds nothing.
int LoadObjectDatabase();
// Why the last load failed, or kLoaded.
enum class CatalogueLoad { kLoaded, kNoSettings, kPathTooLong, kUnreadable, kMalformed };
CatalogueLoad LastCatalogueLoad();
void ReleaseObjectDatabase();

uint32_t ObjectCount();
// The record of an object number, or nullptr outside 0 .. count - 1.
const ObjectRecord* FindObject(int32_t objectNumber);

// Queries behind the requests. An object number outside the catalogue reads
// no record and answers 0 (GetObjectAttr: -1, and the text area is untouched).
int MatchObjectType(int32_t objectNumber, const char* name);
int32_t GetObjectAttr(int32_t objectNumber, int32_t capacity, char* text);
int ObjectAttrContains(int32_t objectNumber, char character);
int GetObjectParams(int32_t objectNumber, int32_t params[kParamCount]);

}  // namespace care
