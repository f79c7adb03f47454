#include "common/imaging/yuv_to_bgra.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "common/imaging/bt601_tables.h"
#include "common/imaging/image_format.h"
#include "common/imaging/vector_clones.h"

namespace {

using bt601::TruncatedProduct;

// One 32-bit pixel, little-endian B, G, R, A, with each component clamped to 0..255.
inline std::uint32_t PackPixel(int blue, int green, int red) {
    blue = std::clamp(blue, 0, 255);
    green = std::clamp(green, 0, 255);
    red = std::clamp(red, 0, 255);
    return static_cast<std::uint32_t>(blue) | (static_cast<std::uint32_t>(green) << 8) |
           (static_cast<std::uint32_t>(red) << 16) | 0xFF000000u;
}

// Two horizontally neighbouring pixels that share one U and one V. The products are computed
// here instead of looked up: the same single-precision products the tables hold, in a form
// the compiler vectorises.
inline void StorePixelPair(BYTE* target, int y0, int y1, int u, int v) {
    const int luma0 = TruncatedProduct(bt601::kRgbFromY, y0 - 16);
    const int luma1 = TruncatedProduct(bt601::kRgbFromY, y1 - 16);
    const int red = TruncatedProduct(bt601::kRFromV, v - 128);
    const int green =
        TruncatedProduct(bt601::kGFromU, u - 128) + TruncatedProduct(bt601::kGFromV, v - 128);
    const int blue = TruncatedProduct(bt601::kBFromU, u - 128);
    const std::uint32_t first = PackPixel(luma0 + blue, luma0 + green, luma0 + red);
    const std::uint32_t second = PackPixel(luma1 + blue, luma1 + green, luma1 + red);
    std::memcpy(target, &first, 4);
    std::memcpy(target + 4, &second, 4);
}

HALDOR_VECTOR_CLONES
void Yuy2Row(const BYTE* __restrict source, BYTE* __restrict target, int width) {
    const int pairs = width / 2;
    for (int i = 0; i < pairs; ++i) {
        // One 32-bit load of the pair Y0, U, Y1, V (little-endian) vectorises best.
        std::uint32_t pair;
        std::memcpy(&pair, source + 4 * i, 4);
        StorePixelPair(target + 8 * i, pair & 0xFF, (pair >> 16) & 0xFF, (pair >> 8) & 0xFF,
                       pair >> 24);
    }
    if (width & 1) {
        // The last pixel takes the first half of its pair.
        const BYTE* s = source + 4 * pairs;
        BYTE last[8];
        StorePixelPair(last, s[0], s[0], s[1], s[3]);
        std::memcpy(target + 8 * pairs, last, 4);
    }
}

HALDOR_VECTOR_CLONES
void Nv12Row(const BYTE* __restrict luma, const BYTE* __restrict chroma, BYTE* __restrict target,
             int width) {
    const int pairs = width / 2;
    for (int i = 0; i < pairs; ++i) {
        std::uint16_t y;
        std::uint16_t uv;
        std::memcpy(&y, luma + 2 * i, 2);
        std::memcpy(&uv, chroma + 2 * i, 2);
        StorePixelPair(target + 8 * i, y & 0xFF, y >> 8, uv & 0xFF, uv >> 8);
    }
    if (width & 1) {
        BYTE last[8];
        StorePixelPair(last, luma[2 * pairs], luma[2 * pairs], chroma[2 * pairs],
                       chroma[2 * pairs + 1]);
        std::memcpy(target + 8 * pairs, last, 4);
    }
}

bool IsFrameSize(int width, int height) {
    return width > 0 && height > 0 && width <= kMaxImageDimension && height <= kMaxImageDimension;
}

}  // namespace

HRESULT ConvertYuy2ToBgra(const BYTE* source, std::ptrdiff_t sourceStride, BYTE* target,
                          std::ptrdiff_t targetStride, int width, int height) {
    if (!source || !target) {
        return E_POINTER;
    }
    if (!IsFrameSize(width, height)) {
        return E_INVALIDARG;
    }
    for (int row = 0; row < height; ++row) {
        Yuy2Row(source + row * sourceStride, target + row * targetStride, width);
    }
    return S_OK;
}

HRESULT ConvertNv12ToBgra(const BYTE* luma, std::ptrdiff_t lumaStride, const BYTE* chroma,
                          std::ptrdiff_t chromaStride, BYTE* target, std::ptrdiff_t targetStride,
                          int width, int height) {
    if (!luma || !chroma || !target) {
        return E_POINTER;
    }
    if (!IsFrameSize(width, height)) {
        return E_INVALIDARG;
    }
    for (int row = 0; row < height; ++row) {
        Nv12Row(luma + row * lumaStride, chroma + (row / 2) * chromaStride,
                target + row * targetStride, width);
    }
    return S_OK;
}
