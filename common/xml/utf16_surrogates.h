// The halves of a UTF-16 surrogate pair. Names and texts both have to tell a pair (one character
// beyond U+FFFF) from a lone half, which XML cannot hold.
#pragma once

namespace haldor::xml {

constexpr bool IsSurrogate(char16_t unit) {
    return (unit & 0xF800) == 0xD800;
}

constexpr bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

constexpr bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace haldor::xml
