// Text between the encodings the system speaks: UTF-16 for its wide
// functions, and code pages (the ANSI one, which the server's paths and the
// command line's narrow arguments use; UTF-8).
#pragma once

#include <windows.h>

#include <string>

namespace care {

// Exact conversions: false when the text is not valid in the source encoding
// or a character has no form in the target code page (no best-fit guesses).
bool WidenText(const std::string& text, UINT codePage, std::wstring& wide);
bool NarrowText(const std::wstring& wide, UINT codePage, std::string& text);

}  // namespace care
