// Files the server finds inside its installation folder (Root), for the
// server, the installer and the doctor alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace care {

// The Shop's refusal sound, relative to Root.
inline constexpr char kRefusalSoundFile[] = "Sounds\\187.wav";

// Root + "\" + kRefusalSoundFile into path; false when Root is not set or the
// path would not fit (a cut path could name some other file).
bool FormatRefusalSoundPath(char* path, size_t size);

// The object pictures, below LocalRoot (which ends in its separator): the
// folder "Images\", and one picture "Images\N.bmp" per object number.
std::string ObjectPicturesFolder(const char* localRoot);
std::string ObjectPicturePath(const char* localRoot, int64_t objectNumber);

}  // namespace care
