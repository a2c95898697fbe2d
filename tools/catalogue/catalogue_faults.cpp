/*
 * Turns each fault reported by CheckCatalogueImage into a line of text. ListCatalogueFaults passes
 * the check a callback and a FaultList; the callback words the fault and appends it to the
 * caller's vector. Lines already in that vector stay.
 */
#include "catalogue/catalogue_faults.h"

#include "catalogue/object_database.h"

namespace care {

namespace {

struct FaultList {
    size_t fileSize;
    std::vector<std::string>* lines;
};

std::string Count(uint64_t number, const char* noun)
{
    return std::to_string(number) + " " + noun + (number == 1 ? "" : "s");
}

// Offsets are stored counted from the record array; the file offset is what a
// hex viewer shows, so both are given.
std::string Where(const CatalogueFault& fault)
{
    return "record " + std::to_string(fault.record) + ", field " + kStringFieldNames[fault.field] + ": string";
}

std::string Offsets(uint64_t offset)
{
    return "offset " + std::to_string(offset) + " (file offset " + std::to_string(offset + kCountBytes) + ")";
}

// What fault.value holds depends on the kind: the file's size, a record count, the size the file
// would need, or a string's offset. A new kind needs its own case here.
std::string DescribeFault(const CatalogueFault& fault, size_t fileSize)
{
    switch (fault.kind) {
    case CatalogueFaultKind::kNoCountWord:
        return "no record count: file has " + Count(fault.value, "byte");
    case CatalogueFaultKind::kTooManyRecords:
        return "more than " + Count(kMaxRecordCount, "record") + ": " + std::to_string(fault.value);
    // The value is the needed size, so taking off the count word and dividing by the record size
    // gives the record count back.
    case CatalogueFaultKind::kTooShortForCount:
        return "file too short for " + Count((fault.value - kCountBytes) / kRecordBytes, "record") + ": needs " +
               Count(fault.value, "byte") + ", has " + std::to_string(fileSize);
    case CatalogueFaultKind::kStringOutside:
        return Where(fault) + " " + Offsets(fault.value) + " lies outside the file (size " + std::to_string(fileSize) +
               ")";
    case CatalogueFaultKind::kStringUnterminated:
        return Where(fault) + " at " + Offsets(fault.value) + " has no terminating zero before the end of the file";
    }
    return "unknown fault";
}

void CollectFault(void* context, const CatalogueFault& fault)
{
    FaultList* list = static_cast<FaultList*>(context);
    list->lines->push_back(DescribeFault(fault, list->fileSize));
}

}  // namespace

int ListCatalogueFaults(const uint8_t* bytes, size_t size, std::vector<std::string>& lines)
{
    // The list is on the stack, so its address is good only until the check returns.
    FaultList list{size, &lines};
    return CheckCatalogueImage(bytes, size, CollectFault, &list);
}

}  // namespace care
