// Row-by-row copying between raster memory of different strides.
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/base/types.h"

// Copies `rows` rows of `rowBytes` bytes. Strides are signed; each names the distance from a
// row to the one below it. Only the row bytes are read, so a view of part of a wider image
// never reads past its last pixel.
inline void CopyRows(BYTE* target, std::int64_t targetStride, const BYTE* source,
                     std::int64_t sourceStride, std::int64_t rowBytes, std::int64_t rows) {
    if (rowBytes <= 0) {
        return;
    }
    for (std::int64_t row = 0; row < rows; ++row) {
        std::memcpy(target + row * targetStride, source + row * sourceStride,
                    static_cast<std::size_t>(rowBytes));
    }
}
