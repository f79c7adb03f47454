// Numbers as printf renders them in the "C" locale, independent of the process locale.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/text/format_conversion.h"

namespace text_format {

// One rendered number before width padding: sign or radix prefix, zeros required by the
// precision, then the digits.
struct NumberText {
    std::array<char, 2> prefix{};
    std::size_t prefixLength = 0;
    std::size_t zeros = 0;
    std::string_view digits;
    bool zeroPadAllowed = false;  // the '0' flag may pad this number
};

// Scratch room for the digits, on the stack for ordinary precisions.
class NumberScratch {
public:
    char* Reserve(std::size_t size);

private:
    std::array<char, 400> m_inline;
    std::unique_ptr<char[]> m_heap;
};

// %d %i %u %o %x %X. `value` is the argument as a 64-bit pattern, already cut to the
// conversion's width and extended by the conversion's signedness.
NumberText FormatInteger(const ConversionSpec& spec, std::uint64_t value, bool isNegative,
                         NumberScratch& scratch);
// %e %E %f %F %g %G; spec.precision is -1 when not given.
NumberText FormatFloating(const ConversionSpec& spec, double value, NumberScratch& scratch);

}  // namespace text_format
