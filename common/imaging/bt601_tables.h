// BT.601 studio-range conversion between 8-bit RGB and YUV through integer lookup tables.
//
// Every entry is a single-precision product truncated toward zero, so a colour converts to the
// same bytes wherever it is converted: through the tables, or through the same products
// computed on the fly (yuv_to_bgra.h).
#pragma once

#include <cstdint>

namespace bt601 {

// Coefficients of the products. The offsets 16 and 128 are added (RGB to YUV) or taken from
// the component before the product (YUV to RGB).
inline constexpr float kYFromR = 0.257f;
inline constexpr float kYFromG = 0.504f;
inline constexpr float kYFromB = 0.098f;
inline constexpr float kUFromR = 0.148f;  // subtracted from 128
inline constexpr float kUFromG = -0.291f;
inline constexpr float kUFromB = 0.439f;
inline constexpr float kVFromR = 0.439f;
inline constexpr float kVFromG = -0.368f;
inline constexpr float kVFromB = -0.071f;
inline constexpr float kRgbFromY = 1.164f;
inline constexpr float kRFromV = 1.596f;
inline constexpr float kGFromU = -0.391f;
inline constexpr float kGFromV = -0.813f;
inline constexpr float kBFromU = 2.018f;

// trunc(k × v) with the product rounded to single precision first.
constexpr int TruncatedProduct(float k, int v) {
    return static_cast<int>(k * static_cast<float>(v));
}

}  // namespace bt601

// Eighteen tables of 256 entries, contiguous, indexed by an 8-bit component. Y, U and V of a
// colour are YR[R] + YG[G] + YB[B] and so on; R, G and B of a YUV triple are RY[Y] + RU[U] +
// RV[V] and so on (clamped to 0..255 by the caller).
struct Bt601TableSet {
    using Table = std::int16_t[256];
    Table YR, YG, YB;
    Table UR, UG, UB;
    Table VR, VG, VB;
    Table RY, RU, RV;
    Table GY, GU, GV;
    Table BY, BU, BV;
};
static_assert(sizeof(Bt601TableSet) == 18 * 256 * sizeof(std::int16_t));

// Filled before any code runs (constant initialisation) and only read afterwards.
extern const Bt601TableSet Bt601Tables;
