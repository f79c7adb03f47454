// Device contexts that draw into a picture of their own and hand it back to their maker when
// they are released. This layer knows no windows; the window layer builds its window DCs on
// these, taking back what was drawn into the window's pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gdi/gdi_objects.h"

namespace haldor::gdi {

// 32-bit BGRA pixels, rows top-down, `width` pixels apart.
struct SurfacePicture {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
};

using SurfaceDcRelease = std::function<void(SurfacePicture picture)>;

// The largest side of a surface DC's picture.
inline constexpr int kMaxSurfaceDcSide = 16384;

// A DC whose drawing lands in a copy of `start` (each side 1 to kMaxSurfaceDcSide, the pixels
// width x height of them) and that ReleaseDC ends, passing the picture as drawn to `onRelease`;
// DeleteDC refuses it. Null with ERROR_INVALID_PARAMETER for a bad picture.
HDC CreateSurfaceDc(const SurfacePicture& start, SurfaceDcRelease onRelease);

}  // namespace haldor::gdi
