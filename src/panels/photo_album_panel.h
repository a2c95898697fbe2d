// The Photo Album: numbered photo files shown one at a time, the panel
// fitted to each.
#pragma once

#include <windows.h>

#include <cstdint>

#include "panels/framework/placement.h"

namespace care {

// The frame and the panel's window sizes for a photo: the frame as large as
// the photo but never below its initial size, the panel keeping the gaps
// between its edges and the frame's.
struct PhotoFit {
    AreaSize frame;
    AreaSize panel;
};
PhotoFit FitToPhoto(AreaSize initialFrame, AreaSize frame, AreaSize panel, SIZE photo);

// The photo's top-left corner, centred in the frame (client coordinates;
// halving truncates toward zero).
POINT PhotoOrigin(const RECT& frame, SIZE photo);

// The next photo number one step on, held within the 32-bit range.
int32_t StepPhotoNumber(int32_t number, int step);

}  // namespace care
