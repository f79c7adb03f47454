#include "common/imaging/bt601_tables.h"

namespace {

using bt601::TruncatedProduct;

constexpr Bt601TableSet MakeBt601Tables() {
    Bt601TableSet t{};
    for (int v = 0; v < 256; ++v) {
        t.YR[v] = static_cast<std::int16_t>(16 + TruncatedProduct(bt601::kYFromR, v));
        t.YG[v] = static_cast<std::int16_t>(TruncatedProduct(bt601::kYFromG, v));
        t.YB[v] = static_cast<std::int16_t>(TruncatedProduct(bt601::kYFromB, v));
        t.UR[v] = static_cast<std::int16_t>(128 - TruncatedProduct(bt601::kUFromR, v));
        t.UG[v] = static_cast<std::int16_t>(TruncatedProduct(bt601::kUFromG, v));
        t.UB[v] = static_cast<std::int16_t>(TruncatedProduct(bt601::kUFromB, v));
        t.VR[v] = static_cast<std::int16_t>(128 + TruncatedProduct(bt601::kVFromR, v));
        t.VG[v] = static_cast<std::int16_t>(TruncatedProduct(bt601::kVFromG, v));
        t.VB[v] = static_cast<std::int16_t>(TruncatedProduct(bt601::kVFromB, v));
        const std::int16_t fromY =
            static_cast<std::int16_t>(TruncatedProduct(bt601::kRgbFromY, v - 16));
        t.RY[v] = fromY;
        t.RU[v] = 0;
        t.RV[v] = static_cast<std::int16_t>(TruncatedProduct(bt601::kRFromV, v - 128));
        t.GY[v] = fromY;
        t.GU[v] = static_cast<std::int16_t>(TruncatedProduct(bt601::kGFromU, v - 128));
        t.GV[v] = static_cast<std::int16_t>(TruncatedProduct(bt601::kGFromV, v - 128));
        t.BY[v] = fromY;
        t.BU[v] = static_cast<std::int16_t>(TruncatedProduct(bt601::kBFromU, v - 128));
        t.BV[v] = 0;
    }
    return t;
}

}  // namespace

constinit const Bt601TableSet Bt601Tables = MakeBt601Tables();
