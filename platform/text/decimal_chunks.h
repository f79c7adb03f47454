// Decimal digits of 8-bit text read eight at once as one 64-bit word, the first byte in the
// lowest bits: the number readers take the digit runs of saved texts (the nine fraction digits of
// "%.9e", integers of four to eight digits) this way, and single digits one by one.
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

// The value of the `count` (4 to 8) bytes at `at` when all are digits. The first four and the last
// four bytes are read, overlapping when there are fewer than eight, and set in one word as eight
// digit values, the first `8 - count` of them leading zeros; nothing past the bytes is read.
inline bool ReadFourToEightDigits(const char* at, std::size_t count, std::uint64_t& value) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, at, sizeof first);
    std::memcpy(&last, at + count - 4, sizeof last);
    // The digits only the first word holds, moved up so that the bytes below them are zeros; a
    // borrow or a byte past them leaves the low 32 bits.
    const unsigned shift = static_cast<unsigned>(8 * (8 - count));
    const std::uint64_t leading = ((std::uint64_t{first} - 0x30303030u) << shift) & 0xFFFFFFFFull;
    const std::uint64_t digits = leading | (std::uint64_t{last - 0x30303030u} << 32);
    if (!AllDigits(digits)) {
        return false;
    }
    value = EightDigitsValue(digits);
    return true;
}

}  // namespace haldor::decimal_chunks
