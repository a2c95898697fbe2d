// Whole-file reads and replacements for the tool's inputs and outputs.
#pragma once

#include <cstddef>
#include <string>

namespace care {

// Reads the file in binary mode. Returns 1, or 0 with a message in error.
int ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// Writes a temporary file next to path and renames it over path, so a failed
// write never leaves a half file and keeps whatever path held before.
// Returns 1, or 0 with a message in error.
int ReplaceWholeFile(const std::string& path, const void* data, size_t size, std::string& error);

}  // namespace care
