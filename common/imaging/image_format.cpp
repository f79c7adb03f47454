#include "common/imaging/image_format.h"

RowGeometry RowGeometryOf(const BITMAPINFOHEADER& header) {
    const std::int64_t width = header.biWidth;
    if (header.biCompression == kFourccNv12) {
        const std::int64_t evenWidth = (width + 1) & ~std::int64_t{1};
        return {evenWidth, evenWidth, evenWidth, evenWidth};
    }
    const std::int64_t rowLength = (std::int64_t{header.biBitCount} * width + 7) / 8;
    const std::int64_t padded = (rowLength + 3) & ~std::int64_t{3};
    // Packed YUV rows are read a whole pixel pair at a time, so their padding must exist.
    const std::int64_t minStride = IsPackedYuv(header.biCompression) ? padded : rowLength;
    return {rowLength, padded, minStride, padded};
}

std::int64_t MemoryRowCountOf(const BITMAPINFOHEADER& header) {
    const std::int64_t height = header.biHeight;
    return header.biCompression == kFourccNv12 ? height + (height + 1) / 2 : height;
}

bool HasAcceptableDimensions(const BITMAPINFOHEADER& header) {
    return header.biWidth >= 0 && header.biWidth <= kMaxImageDimension && header.biHeight >= 0 &&
           header.biHeight <= kMaxImageDimension;
}
