// MulDiv: a × b / c in 64 bits, rounded half away from zero; -1 when c is 0 or the result does
// not fit 32 bits, as on the platform.
#pragma once

#include <cstdint>
#include <limits>

#include "platform/base/types.h"

inline int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) {
        return -1;
    }
    const std::int64_t product = std::int64_t{number} * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const std::int64_t magnitude = product < 0 ? -product : product;
    const std::int64_t divisor = denominator < 0 ? -std::int64_t{denominator} : denominator;
    const std::int64_t quotient = (magnitude + divisor / 2) / divisor;
    if (quotient > std::numeric_limits<int>::max()) {
        return -1;
    }
    return static_cast<int>(negative ? -quotient : quotient);
}
