// Pictures as image lists and icons keep them: 32-bit premultiplied B, G, R, A pixels, top row
// first. Reading them from bitmaps and putting them into device contexts. Internal to the
// controls.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"

namespace haldor::controls {

struct ImagePixels {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;  // 0xAARRGGBB, premultiplied
};

// The pixels of any bitmap, as a user would see it: a 32-bit bitmap with some alpha keeps it
// (premultiplied here); any other is opaque. Nothing for a handle that is not a bitmap.
std::optional<ImagePixels> ReadBitmap(HBITMAP bitmap);
// Makes transparent the pixels where `mask` (same size) is white.
bool ApplyMask(ImagePixels& image, HBITMAP mask);
// Makes transparent the pixels of colour `color`.
void ApplyMaskColor(ImagePixels& image, COLORREF color);
// The part [x, x + width) × [y, y + height) of `image`, transparent outside it.
ImagePixels Crop(const ImagePixels& image, int x, int y, int width, int height);
// Scaled to `width` × `height`, nearest neighbour.
ImagePixels Scale(const ImagePixels& image, int width, int height);
// A new 32-bit top-down DIB section of the image, its alpha not premultiplied; null when it
// cannot be made.
HBITMAP CreateBitmapOfPixels(const ImagePixels& image);
// A new 1-bit DIB section, white where the image is transparent and black elsewhere.
HBITMAP CreateMaskOfPixels(const ImagePixels& image);
// Blends the image over the device context's pixels at (x, y).
BOOL DrawPixels(const ImagePixels& image, HDC hdc, int x, int y);

}  // namespace haldor::controls
