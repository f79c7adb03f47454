#include "engines/render/picture_blend.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace haldor::render {

void Picture::Resize(int newWidth, int newHeight) {
    width = std::max(newWidth, 0);
    height = std::max(newHeight, 0);
    const std::size_t count = static_cast<std::size_t>(width) * height;
    pixels.resize(count);
    // Pictures are kept from frame to frame for their memory; one that shrank gives back what
    // it no longer needs.
    if (pixels.capacity() > count) {
        pixels.shrink_to_fit();
    }
}

std::uint32_t PremultiplyArgb(std::uint32_t argb) {
    const std::uint32_t alpha = argb >> 24;
    const std::uint32_t r = DivideBy255(((argb >> 16) & 0xFF) * alpha);
    const std::uint32_t g = DivideBy255(((argb >> 8) & 0xFF) * alpha);
    const std::uint32_t b = DivideBy255((argb & 0xFF) * alpha);
    return (alpha << 24) | (r << 16) | (g << 8) | b;
}

void PremultiplyRow(std::uint32_t* row, int count) {
    for (int i = 0; i < count; ++i) {
        // An opaque pixel is its own premultiplied form; camera frames are opaque throughout.
        if (row[i] < 0xFF000000u) {
            row[i] = PremultiplyArgb(row[i]);
        }
    }
}

void ClampPremultipliedRow(std::uint32_t* row, int count) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t p = row[i];
        const std::uint32_t a = p >> 24;
        const std::uint32_t r = std::min((p >> 16) & 0xFF, a);
        const std::uint32_t g = std::min((p >> 8) & 0xFF, a);
        const std::uint32_t b = std::min(p & 0xFF, a);
        row[i] = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

#if defined(__SSE2__)
namespace {

// Four pixels of "over" at once, with the same arithmetic as the scalar loop below: each channel
// in a 16-bit lane (the product, its rounding and the division by 255 all fit), and the blended
// target added to the source as a 32-bit pixel, as the scalar sum does.
inline __m128i BlendFourOver(__m128i source, __m128i target) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i inverse = _mm_sub_epi32(_mm_set1_epi32(255), _mm_srli_epi32(source, 24));
    inverse = _mm_or_si128(inverse, _mm_slli_epi32(inverse, 16));  // in both halves of a pixel
    __m128i low = _mm_add_epi16(
        _mm_mullo_epi16(_mm_unpacklo_epi8(target, zero), _mm_unpacklo_epi32(inverse, inverse)),
        half);
    __m128i high = _mm_add_epi16(
        _mm_mullo_epi16(_mm_unpackhi_epi8(target, zero), _mm_unpackhi_epi32(inverse, inverse)),
        half);
    low = _mm_srli_epi16(_mm_add_epi16(low, _mm_srli_epi16(low, 8)), 8);
    high = _mm_srli_epi16(_mm_add_epi16(high, _mm_srli_epi16(high, 8)), 8);
    return _mm_add_epi32(source, _mm_packus_epi16(low, high));
}

// How many pixels from the start of `row`, in whole groups of four, are opaque.
int OpaqueLead(const std::uint32_t* row, int count) {
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const auto opaque = [&alpha](__m128i pixels) {
        return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(pixels, alpha), alpha)) == 0xFFFF;
    };
    int i = 0;
    // Sixteen at a time while they all are, then four at a time.
    for (; i + 16 <= count; i += 16) {
        const auto* group = reinterpret_cast<const __m128i*>(row + i);
        const __m128i all =
            _mm_and_si128(_mm_and_si128(_mm_loadu_si128(group), _mm_loadu_si128(group + 1)),
                          _mm_and_si128(_mm_loadu_si128(group + 2), _mm_loadu_si128(group + 3)));
        if (!opaque(all)) {
            break;
        }
    }
    for (; i + 4 <= count; i += 4) {
        if (!opaque(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i)))) {
            break;
        }
    }
    return i;
}

}  // namespace
#endif

void BlendRowOver(std::uint32_t* __restrict target, const std::uint32_t* __restrict source,
                  int count) {
    int i = 0;
#if defined(__SSE2__)
    // Opaque pixels hide what is under them, and pictures are often opaque throughout (camera
    // frames, photographs): the opaque start of a row is copied. A row that starts translucent
    // costs one test.
    if (count > 0 && source[0] >= 0xFF000000u) {
        i = OpaqueLead(source, count);
        std::copy_n(source, i, target);
    }
    // Composition blends every pixel of every picture: the compiler's own vectorising of the
    // loop below multiplies in 32-bit lanes, which this machine level does slowly.
    for (; i + 4 <= count; i += 4) {
        const __m128i blended =
            BlendFourOver(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)),
                          _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + i)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), blended);
    }
#endif
    // Two channels per 32-bit lane (red and blue, alpha and green), with the exact rounded
    // division by 255.
    for (; i < count; ++i) {
        const std::uint32_t s = source[i];
        const std::uint32_t d = target[i];
        const std::uint32_t inverse = 255 - (s >> 24);
        std::uint32_t rb = (d & 0x00FF00FFu) * inverse + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        std::uint32_t ag = ((d >> 8) & 0x00FF00FFu) * inverse + 0x00800080u;
        ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
        target[i] = s + rb + ag;
    }
}

void ScaleRow(std::uint32_t* row, int count, std::uint32_t factor) {
    for (int i = 0; i < count; ++i) {
        const std::uint32_t p = row[i];
        std::uint32_t rb = (p & 0x00FF00FFu) * factor + 0x00800080u;
        rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
        std::uint32_t ag = ((p >> 8) & 0x00FF00FFu) * factor + 0x00800080u;
        ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
        row[i] = rb | ag;
    }
}

void TintRow(std::uint32_t* row, int count, std::uint32_t argb) {
    const std::uint32_t alpha = argb >> 24;
    // Colour channels take both the tint and the opacity, so the pixel stays premultiplied.
    const std::uint32_t r = DivideBy255(((argb >> 16) & 0xFF) * alpha);
    const std::uint32_t g = DivideBy255(((argb >> 8) & 0xFF) * alpha);
    const std::uint32_t b = DivideBy255((argb & 0xFF) * alpha);
    for (int i = 0; i < count; ++i) {
        const std::uint32_t p = row[i];
        row[i] = (DivideBy255((p >> 24) * alpha) << 24) |
                 (DivideBy255(((p >> 16) & 0xFF) * r) << 16) |
                 (DivideBy255(((p >> 8) & 0xFF) * g) << 8) | DivideBy255((p & 0xFF) * b);
    }
}

void FillPicture(Picture& picture, std::uint32_t premultiplied) {
    std::fill(picture.pixels.begin(), picture.pixels.end(), premultiplied);
}

PixelRect Intersection(const PixelRect& a, const PixelRect& b) {
    const PixelRect both{std::max(a.left, b.left), std::max(a.top, b.top),
                         std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    return both.Empty() ? PixelRect{} : both;
}

PixelRect BoundingUnion(const PixelRect& a, const PixelRect& b) {
    if (a.Empty()) {
        return b.Empty() ? PixelRect{} : b;
    }
    if (b.Empty()) {
        return a;
    }
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

void FillRect(Picture& picture, PixelRect rect, std::uint32_t premultiplied) {
    const PixelRect inside = Intersection(rect, {0, 0, picture.width, picture.height});
    for (int y = inside.top; y < inside.bottom; ++y) {
        std::fill_n(picture.Row(y) + inside.left, inside.right - inside.left, premultiplied);
    }
}

void FillRectOver(Picture& picture, PixelRect rect, std::uint32_t premultiplied) {
    if (premultiplied == 0) {
        return;
    }
    if ((premultiplied >> 24) == 0xFF) {
        FillRect(picture, rect, premultiplied);
        return;
    }
    const PixelRect inside = Intersection(rect, {0, 0, picture.width, picture.height});
    if (inside.Empty()) {
        return;
    }
    const int count = inside.right - inside.left;
    std::vector<std::uint32_t> solid(static_cast<std::size_t>(count), premultiplied);
    for (int y = inside.top; y < inside.bottom; ++y) {
        BlendRowOver(picture.Row(y) + inside.left, solid.data(), count);
    }
}

void OutlineRectOver(Picture& picture, PixelRect rect, std::uint32_t premultiplied) {
    if (rect.left >= rect.right || rect.top >= rect.bottom) {
        return;
    }
    FillRectOver(picture, {rect.left, rect.top, rect.right, rect.top + 1}, premultiplied);
    if (rect.bottom - rect.top > 1) {
        FillRectOver(picture, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, premultiplied);
    }
    FillRectOver(picture, {rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1}, premultiplied);
    if (rect.right - rect.left > 1) {
        FillRectOver(picture, {rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1},
                     premultiplied);
    }
}

void LineOver(Picture& picture, int x1, int y1, int x2, int y2, std::uint32_t premultiplied) {
    // Bresenham; the walk is bounded by the longer side, and only pixels inside are touched.
    const long long dx = std::llabs(static_cast<long long>(x2) - x1);
    const long long dy = -std::llabs(static_cast<long long>(y2) - y1);
    const int stepX = x1 < x2 ? 1 : -1;
    const int stepY = y1 < y2 ? 1 : -1;
    // Positions come from unit fractions of any size; a line far longer than the picture is
    // left out rather than walked.
    const long long limit = 4LL * (static_cast<long long>(picture.width) + picture.height) + 4;
    if (dx > limit || -dy > limit) {
        return;
    }
    long long error = dx + dy;
    long long x = x1;
    long long y = y1;
    while (true) {
        if (x >= 0 && y >= 0 && x < picture.width && y < picture.height) {
            BlendRowOver(picture.Row(static_cast<int>(y)) + x, &premultiplied, 1);
        }
        if (x == x2 && y == y2) {
            return;
        }
        const long long doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

}  // namespace haldor::render
