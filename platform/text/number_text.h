// How the number readers see a text: one code unit at a time, as an unsigned value, with a NUL
// after the last one, so that every rule stops at the end without a length test of its own.
// Shared by the integer and floating-point readers; CString's trimming uses its white space too.
#pragma once

#include <cstddef>
#include <string_view>
#include <type_traits>

#include "platform/base/types.h"

namespace haldor::number_text {

// A NUL-terminated text: the terminator stops every rule, so no length is needed.
struct TerminatedText {
    const WCHAR* text;
    char32_t operator[](std::size_t i) const { return text[i]; }
};

// A counted text reads as if a NUL followed its last character. 8-bit units read unsigned, so a
// UTF-8 byte beyond ASCII is never white space, a sign or a digit.
template <class Char>
struct CountedText {
    std::basic_string_view<Char> text;
    char32_t operator[](std::size_t i) const {
        using Unit = std::make_unsigned_t<Char>;
        return i < text.size() ? static_cast<Unit>(text[i]) : char32_t{0};
    }
};

constexpr bool IsSpace(char32_t unit) {
    return unit == U' ' || (unit >= U'\t' && unit <= U'\r');
}

constexpr bool IsDecimalDigit(char32_t unit) {
    return unit >= U'0' && unit <= U'9';
}

}  // namespace haldor::number_text
