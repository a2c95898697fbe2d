// Stands in for the settings store in the native fuzz build: the catalogue
// source reader needs only the statistics' names, and the real header pulls
// in the Windows API. The names themselves are taken from settings_store.cpp
// when the fuzz build is configured, so the two never differ.
#pragma once

namespace care {

extern const char* const kStatValueNames[8];

}  // namespace care
