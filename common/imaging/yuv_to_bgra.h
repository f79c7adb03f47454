// Conversion of BT.601 studio-range YUV frames to 32-bit pixels (bytes B, G, R and an opaque
// alpha of 255), giving exactly what the reverse tables of Bt601Tables give: each component is
// the sum of its three table entries, clamped to 0..255.
#pragma once

#include <cstddef>

#include "platform/base/hresult.h"
#include "platform/base/types.h"

// Packed 4:2:2 rows of pixel pairs Y0, U, Y1, V ("YUY2"). An odd last pixel takes the chroma
// of its pair, which the row must hold whole (as the padded rows of "YUY2" do). Strides may be
// negative. E_POINTER for null memory, E_INVALIDARG for a size outside 1..16384.
HRESULT ConvertYuy2ToBgra(const BYTE* source, std::ptrdiff_t sourceStride, BYTE* target,
                          std::ptrdiff_t targetStride, int width, int height);

// A plane of Y rows and a plane of interleaved U, V rows at half the resolution both ways
// ("NV12"); each chroma pair serves a 2 x 2 block of pixels.
HRESULT ConvertNv12ToBgra(const BYTE* luma, std::ptrdiff_t lumaStride, const BYTE* chroma,
                          std::ptrdiff_t chromaStride, BYTE* target, std::ptrdiff_t targetStride,
                          int width, int height);
