// Pictures written as JPEG files: the compact form pages and previews receive.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/base/types.h"

namespace haldor::picture {

// Encodes width × height 32-bit pixels (B, G, R and a fourth byte that is ignored) as a baseline
// JPEG of the given quality (clamped to 1..100). `topRow` is the first byte of the picture's top
// row and `rowStep` the distance in bytes from one row to the one below it (negative for a
// bottom-up bitmap); each row holds at least width × 4 bytes. S_OK with the file in *file;
// E_INVALIDARG for a side of 0 or a size beyond the limits of picture_limits.h; E_OUTOFMEMORY;
// E_FAIL when the encoder fails.
HRESULT EncodeJpeg(int width, int height, const BYTE* topRow, std::ptrdiff_t rowStep, int quality,
                   std::vector<BYTE>* file);

}  // namespace haldor::picture
