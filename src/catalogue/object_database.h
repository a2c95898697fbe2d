// The catalogue of objects: one file of 32-bit little-endian words and
// zero-terminated 8-bit strings, copied into memory once at start-up. The
// byte layout and its checks live in catalogue_image.h.
#pragma once

#include <cstdint>

#include "catalogue/catalogue_image.h"

namespace care {

// Loads LocalRoot + DataBaseFile. Returns false on failure (the server must
// not start); a failed load holds nothing.
bool LoadObjectDatabase();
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
