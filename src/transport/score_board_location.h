// Where the server always writes the score-board page, whatever folder the
// product is installed in: the product's local page links here, and the
// installer makes its folder.
#pragma once

namespace care {

inline constexpr char kScoreBoardPagePath[] = "c:\\Cuddlebug\\ScoreBoard\\Index.html";

}  // namespace care
