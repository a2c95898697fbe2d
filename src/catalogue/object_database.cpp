/*
 * Holds one object catalogue in memory and answers questions about it by object number.
 * LoadObjectDatabase drops the old catalogue, copies the file into a private block, checks the
 * copy and only then fills gDatabase, so a failed load leaves it empty. The records' strings point
 * into that block, so a string taken from a record is valid only until the next load or release.
 * The lookups go through FindObject, which turns away numbers outside the catalogue. Nothing here
 * takes a lock around the shared state.
 */
#include "catalogue/object_database.h"

#include <windows.h>

#include <cstring>

#include "base/handles.h"
#include "settings/settings_store.h"

namespace care {

namespace {

constexpr size_t kPathBufferSize = 260;

// Only the first recordCount records are filled. Their string pointers lead into image, so records
// and image must be replaced together.
struct ObjectDatabase {
    KernelHandle block;  // private paging-file block holding the image
    MappedView image;    // writable view of the block: the file's bytes
    uint32_t recordCount = 0;
    ObjectRecord records[kMaxRecordCount] = {};
};

ObjectDatabase gDatabase;

// LocalRoot followed directly by DataBaseFile; false when either is missing
// or the joined path does not fit the 260-byte path buffer.
CatalogueLoad gLastLoad = CatalogueLoad::kNoSettings;

bool Failed(CatalogueLoad why)
{
    gLastLoad = why;
    return false;
}

bool BuildDatabasePath(char (&path)[kPathBufferSize])
{
    const char* localRoot = GetLocalRoot();
    if (localRoot == nullptr) {
        return false;
    }
    const char* fileName = GetDataBaseFile();
    if (fileName == nullptr) {
        return false;
    }
    const size_t rootLength = std::strlen(localRoot);
    const size_t nameLength = std::strlen(fileName);
    // Equality is refused to leave room for the terminating NUL: 200 + 59 characters fit in 260
    // bytes, 200 + 60 do not.
    if (rootLength + nameLength >= kPathBufferSize) {
        return false;
    }
    std::memcpy(path, localRoot, rootLength);
    std::memcpy(path + rootLength, fileName, nameLength + 1);
    return true;
}

}  // namespace

bool LoadObjectDatabase()
{
    ReleaseObjectDatabase();
    char path[kPathBufferSize];
    // Tested here as well as in BuildDatabasePath, so that a failure there can only mean a path
    // that is too long.
    if (GetLocalRoot() == nullptr || GetDataBaseFile() == nullptr) {
        return Failed(CatalogueLoad::kNoSettings);
    }
    if (!BuildDatabasePath(path)) {
        return Failed(CatalogueLoad::kPathTooLong);
    }
    KernelHandle file(
        ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        return Failed(CatalogueLoad::kUnreadable);
    }
    DWORD sizeHigh = 0;
    const DWORD sizeLow = ::GetFileSize(file.Get(), &sizeHigh);
    const uint64_t size = (static_cast<uint64_t>(sizeHigh) << 32) | sizeLow;
    if (size == 0) {
        return Failed(CatalogueLoad::kMalformed);  // not even a count; an empty file cannot be mapped
    }
    KernelHandle mapping(::CreateFileMappingA(file.Get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!mapping) {
        return Failed(CatalogueLoad::kUnreadable);
    }
    MappedView view(::MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0));
    if (!view) {
        return Failed(CatalogueLoad::kUnreadable);
    }
    // The copy lets the file close on return; kept open with FILE_SHARE_READ, it would shut out
    // writers for as long as the catalogue is loaded.
    KernelHandle block(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, sizeHigh, sizeLow, nullptr));
    if (!block) {
        return Failed(CatalogueLoad::kUnreadable);
    }
    MappedView image(::MapViewOfFile(block.Get(), FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!image) {
        return Failed(CatalogueLoad::kUnreadable);
    }
    std::memcpy(image.Get(), view.Get(), static_cast<size_t>(size));

    // Checked on the private copy, which nothing else can change.
    const uint8_t* bytes = static_cast<const uint8_t*>(image.Get());
    // Must come before the count and the offsets are used: it makes sure that the count word is
    // there, that the count fits the records array and that each string ends inside the image. A
    // 3-byte file gets this far and is refused here.
    if (CheckCatalogueImage(bytes, static_cast<size_t>(size), nullptr, nullptr) != 0) {
        return Failed(CatalogueLoad::kMalformed);
    }
    gDatabase.recordCount = CatalogueRecordCount(bytes);
    ResolveRecordOffsets(bytes, gDatabase.recordCount, gDatabase.records);
    // Moving the handle does not move the view, so the pointers just resolved stay good.
    gDatabase.image = std::move(image);
    gDatabase.block = std::move(block);
    gLastLoad = CatalogueLoad::kLoaded;
    return true;  // the file view, its mapping and the file close here
}

// The count and the records are cleared before the view goes, so no record is left pointing at
// unmapped memory. Does no harm when nothing is loaded, since empty handles are not closed.
void ReleaseObjectDatabase()
{
    gDatabase.recordCount = 0;
    std::memset(gDatabase.records, 0, sizeof(gDatabase.records));
    gDatabase.image.Reset();
    gDatabase.block.Reset();
}

// The outcome of the last load attempt. A release does not change it, so kLoaded does not prove
// that a catalogue is still held.
CatalogueLoad LastCatalogueLoad() { return gLastLoad; }

uint32_t ObjectCount() { return gDatabase.recordCount; }

// With 3 records, 0 to 2 are found, while 3 and -1 give null. The pointer leads into gDatabase
// itself, whose records are zeroed on release.
const ObjectRecord* FindObject(int32_t objectNumber)
{
    if (objectNumber < 0 || static_cast<uint32_t>(objectNumber) >= gDatabase.recordCount) {
        return nullptr;
    }
    return &gDatabase.records[objectNumber];
}

// Compares without regard to case. 0 also stands for an unknown object or a null name.
int MatchObjectType(int32_t objectNumber, const char* name)
{
    const ObjectRecord* record = FindObject(objectNumber);
    if (record == nullptr || name == nullptr) {
        return 0;
    }
    return ::lstrcmpiA(record->typeName, name) == 0 ? 1 : 0;
}

// Returns the full length without the NUL even when the text did not fit, so a caller can tell: 5
// characters need a capacity of 6. The capacity must be at least 1, because a text that does not
// fit still writes one byte. For an unknown object text is left untouched.
int32_t GetObjectAttr(int32_t objectNumber, int32_t capacity, char* text)
{
    const ObjectRecord* record = FindObject(objectNumber);
    if (record == nullptr) {
        return -1;
    }
    const int32_t length = static_cast<int32_t>(std::strlen(record->attributes));
    if (length < capacity) {
        std::memcpy(text, record->attributes, static_cast<size_t>(length) + 1);
    } else {
        text[0] = '\0';  // never a cut-short string
    }
    return length;
}

// Case matters here, unlike in MatchObjectType. Searching for the NUL itself gives 0, as the loop
// ends there.
int ObjectAttrContains(int32_t objectNumber, char character)
{
    const ObjectRecord* record = FindObject(objectNumber);
    if (record == nullptr) {
        return 0;
    }
    for (const char* p = record->attributes; *p != '\0'; ++p) {
        if (*p == character) {
            return 1;
        }
    }
    return 0;
}

int GetObjectParams(int32_t objectNumber, int32_t params[kParamCount])
{
    const ObjectRecord* record = FindObject(objectNumber);
    if (record == nullptr) {
        return 0;
    }
    // The size is taken from the record's array because the params argument is really a pointer,
    // whose sizeof would not be the 16 bytes to copy.
    std::memcpy(params, record->params, sizeof(record->params));
    return 1;
}

}  // namespace care
