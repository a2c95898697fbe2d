// Plain-language lines for the faults CheckCatalogueImage finds, so the tool
// can say why the server would refuse a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace care {

// Appends one line per fault of the image, in file order, and returns the
// number of faults (0 for a well-formed catalogue).
int ListCatalogueFaults(const uint8_t* bytes, size_t size, std::vector<std::string>& lines);

}  // namespace care
