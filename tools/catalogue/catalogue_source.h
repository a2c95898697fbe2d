// The catalogue's editable source (JSON) and its conversion to and from the
// binary file the server loads.
//
// Source shape, keys in this order:
//   { "objects": [ { "type": "...", "name": "...", "description": "...",
//                    "attributes": "...", "price": 12,
//                    "effects": { "Health": 20, "Hunger": 150 },
//                    "params": [0, 0, 0, 0] }, ... ] }
// effects is keyed by statistic name; a missing statistic means 0.
//
// Strings go into the file byte for byte as the JSON text holds them (UTF-8).
// The server shows them as 8-bit ANSI text, so sources should stay ASCII.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/object_database.h"

namespace care {

struct CatalogueObject {
    std::string type;
    std::string name;
    std::string description;
    std::string attributes;
    uint32_t price = 0;
    int32_t effects[kStatCount] = {};
    int32_t params[kParamCount] = {};
};

// Reads a JSON source. Returns true and replaces objects when the whole source
// is valid; otherwise returns false, leaves objects alone and appends one
// message per error found (each naming the object and the field).
bool ParseCatalogueSource(const std::string& text, std::vector<CatalogueObject>& objects,
                          std::vector<std::string>& errors);

// The canonical source text: two-space indentation, keys in source order,
// only the non-zero effects, a final newline. Returns false (and appends errors)
// when a string is not UTF-8, which JSON cannot hold.
bool FormatCatalogueSource(const std::vector<CatalogueObject>& objects, std::string& text,
                           std::vector<std::string>& errors);

// The binary file: count, records, then each record's four strings in field
// order, zero-terminated, record after record. Returns false and leaves image
// alone when the objects cannot be stored (too many, a string holding a zero
// byte, or strings past the reach of a 32-bit offset).
bool EncodeCatalogue(const std::vector<CatalogueObject>& objects, std::vector<uint8_t>& image);

// Reads a binary file back. Returns false and leaves objects alone when the image
// is not a well-formed catalogue (CheckCatalogueImage says why).
bool DecodeCatalogue(const uint8_t* bytes, size_t size, std::vector<CatalogueObject>& objects);

}  // namespace care
