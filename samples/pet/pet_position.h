// Where the pet sits, remembered in two values of its own under the
// product's settings key. Nothing else of the settings is ever written.
#pragma once

#include <windows.h>

namespace pet {

// The stored position when both values are there and the pet would show on
// a screen, moved as little as needed to be wholly on that screen's work
// area; otherwise the bottom-right corner of the main work area.
POINT ReadPetPosition(SIZE size);
// Writes only when the product's key exists (an installation made it).
void WritePetPosition(POINT place);

}  // namespace pet
