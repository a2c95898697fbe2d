// The Shop panel's piece that can be checked on its own: the refusal sound.
#pragma once

#include <cstddef>

namespace care {

// Root + "\Sounds\187.wav" into path; false when Root is not set or the
// path would not fit (a cut path could name some other file).
bool FormatRefusalSoundPath(char* path, size_t size);

}  // namespace care
