/*
 * Joins fixed relative names onto the stored folder settings; whether a file exists is left to the
 * caller.
 */
#include "settings/installation_paths.h"

#include <cstdio>

#include "settings/settings_store.h"

namespace care {

bool FormatRefusalSoundPath(char* path, size_t size)
{
    const char* root = GetRoot();
    if (root == nullptr) {
        return false;
    }
    const int length = std::snprintf(path, size, "%s\\%s", root, kRefusalSoundFile);
    // snprintf returns the full length without the terminator: 259 characters fit a 260-byte
    // buffer, 260 do not.
    return length >= 0 && static_cast<size_t>(length) < size;
}

std::string ObjectPicturesFolder(const char* localRoot) { return std::string(localRoot) + "Images\\"; }

std::string ObjectPicturePath(const char* localRoot, int64_t objectNumber)
{
    return ObjectPicturesFolder(localRoot) + std::to_string(objectNumber) + ".bmp";
}

}  // namespace care
