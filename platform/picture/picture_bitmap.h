// DIB sections that hold decoded pictures, for the picture objects that draw through GDI.
#pragma once

#include "platform/gdi/gdi_objects.h"
#include "platform/picture/decoded_picture.h"

namespace haldor::picture {

// A top-down DIB section of the picture's size at 24 or 32 bits per pixel, filled from its
// pixels (B, G, R, and A for 32 bits). Null when the section cannot be made. `bits` and
// `stride` (optional) receive the top row's address and the bytes from one row to the next.
HBITMAP CreatePictureBitmap(const DecodedPicture& picture, int bitsPerPixel, BYTE** bits,
                            LONG* stride);

}  // namespace haldor::picture
