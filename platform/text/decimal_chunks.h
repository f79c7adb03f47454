// Eight decimal digits of 8-bit text read at once as one 64-bit word, the first byte in the
// lowest bits: the number readers take the long digit runs of saved texts (the nine fraction
// digits of "%.9e") this way, and single digits one by one.
#pragma once

#include <cstdint>
#include <cstring>

namespace haldor::decimal_chunks {

// The eight bytes at `at`, which the caller knows are there, less '0' each: their digit values
// when they are digits.
inline std::uint64_t LoadDigitBytes(const char* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word - 0x3030303030303030ull;
}

// Whether all eight bytes of LoadDigitBytes' result are digit values: a byte beyond 9 either has
// its top bit set or reaches it when 0x76 is added. A byte that is no digit may disturb the bytes
// after it (by a borrow or a carry), but never hides itself.
inline bool AllDigits(std::uint64_t digitBytes) {
    return (((digitBytes + 0x7676767676767676ull) | digitBytes) & 0x8080808080808080ull) == 0;
}

// The value of eight digit values, the first the most significant: pairs, then fours, then all
// eight, each step multiplying the leading half by its weight.
inline std::uint32_t EightDigitsValue(std::uint64_t digits) {
    digits = digits * 10 + (digits >> 8);
    constexpr std::uint64_t kPairMask = 0x000000FF000000FFull;
    constexpr std::uint64_t kHundredsAndMillions = 100 + (1000000ull << 32);
    constexpr std::uint64_t kOnesAndTenThousands = 1 + (10000ull << 32);
    return static_cast<std::uint32_t>((((digits & kPairMask) * kHundredsAndMillions) +
                                       (((digits >> 16) & kPairMask) * kOnesAndTenThousands)) >>
                                      32);
}

}  // namespace haldor::decimal_chunks
