#include "engines/mediagraph/bgra_to_i420.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace haldor::mediagraph {
namespace {

// BT.601 weights scaled to the limited range (219 levels of luma, 224 of chroma), in 1/32768ths.
// Each row of chroma weights sums to zero, so a grey stays exactly at 128.
constexpr int kLumaShift = 15;
constexpr int kYr = 8414;
constexpr int kYg = 16519;
constexpr int kYb = 3208;
constexpr int kUr = -4857;
constexpr int kUg = -9535;
constexpr int kUb = 14392;
constexpr int kVr = 14392;
constexpr int kVg = -12052;
constexpr int kVb = -2340;
// Luma starts at 16, plus a half for rounding.
constexpr int kLumaOffset = (16 << kLumaShift) + (1 << (kLumaShift - 1));
// Chroma sums four pixels, so two more bits go; it centres on 128, plus a half for rounding
// (which also keeps the sum positive before the shift).
constexpr int kChromaShift = kLumaShift + 2;
constexpr int kChromaOffset = (128 << kChromaShift) + (1 << (kChromaShift - 1));

inline std::uint8_t LumaOf(const std::uint8_t* pixel) {
    return static_cast<std::uint8_t>(
        (kYb * pixel[0] + kYg * pixel[1] + kYr * pixel[2] + kLumaOffset) >> kLumaShift);
}

// The chroma of the 2 × 2 block whose top-left pixel is `x` of the two rows; `right` is the
// column of its right neighbour (x itself at an odd last column).
void ChromaOf(const std::uint8_t* upper, const std::uint8_t* lower, int x, int right,
              std::uint8_t* u, std::uint8_t* v) {
    int sums[3];
    for (int channel = 0; channel < 3; ++channel) {
        sums[channel] = upper[x * 4 + channel] + upper[right * 4 + channel] +
                        lower[x * 4 + channel] + lower[right * 4 + channel];
    }
    *u = static_cast<std::uint8_t>(
        (kUb * sums[0] + kUg * sums[1] + kUr * sums[2] + kChromaOffset) >> kChromaShift);
    *v = static_cast<std::uint8_t>(
        (kVb * sums[0] + kVg * sums[1] + kVr * sums[2] + kChromaOffset) >> kChromaShift);
}

#if defined(__SSE2__)
constexpr int kVectorPixels = 8;

// Two pixels' (B, G, R, A) in 16-bit lanes, weighted by (b, g, r, 0) and summed: the pairs
// pmaddwd leaves are added across, four results from two registers.
inline __m128i WeightedSums(__m128i firstTwo, __m128i nextTwo, __m128i weights) {
    const __m128 first = _mm_castsi128_ps(_mm_madd_epi16(firstTwo, weights));
    const __m128 next = _mm_castsi128_ps(_mm_madd_epi16(nextTwo, weights));
    const __m128i evens = _mm_castps_si128(_mm_shuffle_ps(first, next, _MM_SHUFFLE(2, 0, 2, 0)));
    const __m128i odds = _mm_castps_si128(_mm_shuffle_ps(first, next, _MM_SHUFFLE(3, 1, 3, 1)));
    return _mm_add_epi32(evens, odds);
}

inline __m128i Weights(int b, int g, int r) {
    return _mm_setr_epi16(static_cast<short>(b), static_cast<short>(g), static_cast<short>(r), 0,
                          static_cast<short>(b), static_cast<short>(g), static_cast<short>(r), 0);
}

// Luma of four pixels as 32-bit lanes.
inline __m128i Luma4(__m128i pixels, __m128i weights) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i sums =
        WeightedSums(_mm_unpacklo_epi8(pixels, zero), _mm_unpackhi_epi8(pixels, zero), weights);
    return _mm_srai_epi32(_mm_add_epi32(sums, _mm_set1_epi32(kLumaOffset)), kLumaShift);
}

void StoreLuma8(const std::uint8_t* row, std::uint8_t* out, __m128i weights) {
    const __m128i first = Luma4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)), weights);
    const __m128i next =
        Luma4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + 16)), weights);
    const __m128i words = _mm_packs_epi32(first, next);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(words, words));
}

// Four chroma samples of a plane from the blocks' channel sums (two blocks per register).
void StoreChroma4(__m128i firstBlocks, __m128i nextBlocks, __m128i weights, std::uint8_t* out) {
    __m128i chroma = WeightedSums(firstBlocks, nextBlocks, weights);
    chroma = _mm_srai_epi32(_mm_add_epi32(chroma, _mm_set1_epi32(kChromaOffset)), kChromaShift);
    const __m128i words = _mm_packs_epi32(chroma, chroma);
    const int bytes = _mm_cvtsi128_si32(_mm_packus_epi16(words, words));
    std::memcpy(out, &bytes, 4);
}

// The channel sums of two 2 × 2 blocks: four pixels of each row, in 16-bit lanes.
inline __m128i BlockSums(__m128i upper, __m128i lower) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i left =
        _mm_add_epi16(_mm_unpacklo_epi8(upper, zero), _mm_unpacklo_epi8(lower, zero));
    const __m128i right =
        _mm_add_epi16(_mm_unpackhi_epi8(upper, zero), _mm_unpackhi_epi8(lower, zero));
    // (pixel 0 + pixel 1, pixel 2 + pixel 3) of the vertical sums.
    return _mm_add_epi16(_mm_unpacklo_epi64(left, right), _mm_unpackhi_epi64(left, right));
}

// Converts the first pixels of a pair of rows, eight at a time; returns how many it did.
int ConvertRowPairVector(const std::uint8_t* upper, const std::uint8_t* lower, int width,
                         bool lowerIsOwnRow, std::uint8_t* yUpper, std::uint8_t* yLower,
                         std::uint8_t* u, std::uint8_t* v) {
    const __m128i lumaWeights = Weights(kYb, kYg, kYr);
    const __m128i uWeights = Weights(kUb, kUg, kUr);
    const __m128i vWeights = Weights(kVb, kVg, kVr);
    int x = 0;
    for (; x + kVectorPixels <= width; x += kVectorPixels) {
        const std::uint8_t* top = upper + x * 4;
        const std::uint8_t* bottom = lower + x * 4;
        StoreLuma8(top, yUpper + x, lumaWeights);
        if (lowerIsOwnRow) {
            StoreLuma8(bottom, yLower + x, lumaWeights);
        }
        const __m128i first = BlockSums(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom)));
        const __m128i next =
            BlockSums(_mm_loadu_si128(reinterpret_cast<const __m128i*>(top + 16)),
                      _mm_loadu_si128(reinterpret_cast<const __m128i*>(bottom + 16)));
        StoreChroma4(first, next, uWeights, u + x / 2);
        StoreChroma4(first, next, vWeights, v + x / 2);
    }
    return x;
}
#else
int ConvertRowPairVector(const std::uint8_t*, const std::uint8_t*, int, bool, std::uint8_t*,
                         std::uint8_t*, std::uint8_t*, std::uint8_t*) {
    return 0;
}
#endif

}  // namespace

void ConvertBgraToI420(const std::uint8_t* bgra, int stride, int width, int height,
                       const I420Planes& planes) {
    for (int y = 0; y < height; y += 2) {
        const bool lowerIsOwnRow = y + 1 < height;
        const std::uint8_t* upper = bgra + static_cast<std::ptrdiff_t>(y) * stride;
        const std::uint8_t* lower = lowerIsOwnRow ? upper + stride : upper;
        std::uint8_t* yUpper = planes.y + static_cast<std::ptrdiff_t>(y) * planes.yStride;
        std::uint8_t* yLower = yUpper + planes.yStride;
        std::uint8_t* u = planes.u + static_cast<std::ptrdiff_t>(y / 2) * planes.uStride;
        std::uint8_t* v = planes.v + static_cast<std::ptrdiff_t>(y / 2) * planes.vStride;
        const int done =
            ConvertRowPairVector(upper, lower, width, lowerIsOwnRow, yUpper, yLower, u, v);
        for (int x = done; x < width; ++x) {
            yUpper[x] = LumaOf(upper + x * 4);
            if (lowerIsOwnRow) {
                yLower[x] = LumaOf(lower + x * 4);
            }
        }
        for (int x = done; x < width; x += 2) {
            ChromaOf(upper, lower, x, std::min(x + 1, width - 1), u + x / 2, v + x / 2);
        }
    }
}

}  // namespace haldor::mediagraph
