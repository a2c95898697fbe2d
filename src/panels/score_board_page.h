// The score-board page: an HTML form carrying the user's details, the pet's
// age as its score and a code word, opened in the user's browser.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "transport/score_board_location.h"

namespace care {

// The code word for a day count, from the code-word table and step stored
// by the installer; empty when either is missing.
std::string PickScoreCodeWord(int32_t dayCount);
// The page's text, CR LF line endings, no terminator.
std::string FormatScoreBoardPage(const char* name, const char* city, const char* country, int32_t dayCount,
                                 const std::string& codeWord);
// Gathers the inputs and writes the page to the path (the product's is
// kScoreBoardPagePath), replacing it. Returns whether the file was written.
bool WriteScoreBoardPage(const char* path);
// Writes the page, then asks the shell to open LocalRoot + "Index.html".
void ShowScoreBoardPage(HWND owner);

}  // namespace care
