// Parsing of one printf-style conversion and the check of an argument against it. Everything
// here is constexpr: the same code checks literal formats at compile time and run-time formats
// while formatting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/base/types.h"

class CString;
class CStringA;

namespace text_format {

enum class ArgKind : std::uint8_t { Integer, Floating, Pointer, WideText, NarrowText, Unsupported };

// What a formatting argument is, as far as conversions care.
struct ArgType {
    ArgKind kind = ArgKind::Unsupported;
    std::uint8_t size = 0;   // bytes of an integer
    bool isSigned = false;   // of an integer
    bool isPointer = false;  // printable with %p (object pointers and text pointers)
};

template <class T>
constexpr ArgType ArgTypeOf() {
    using D = std::decay_t<T>;
    if constexpr (std::is_enum_v<D>) {
        using U = std::underlying_type_t<D>;
        return {ArgKind::Integer, sizeof(U), std::is_signed_v<U>, false};
    } else if constexpr (std::is_integral_v<D>) {
        return {ArgKind::Integer, sizeof(D), std::is_signed_v<D>, false};
    } else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
        return {ArgKind::Floating};
    } else if constexpr (std::is_same_v<D, const WCHAR*> || std::is_same_v<D, WCHAR*>) {
        return {ArgKind::WideText, 0, false, true};
    } else if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*>) {
        return {ArgKind::NarrowText, 0, false, true};
    } else if constexpr (std::is_same_v<D, CString> || std::is_same_v<D, std::u16string> ||
                         std::is_same_v<D, std::u16string_view>) {
        return {ArgKind::WideText};
    } else if constexpr (std::is_same_v<D, CStringA> || std::is_same_v<D, std::string> ||
                         std::is_same_v<D, std::string_view>) {
        return {ArgKind::NarrowText};
    } else if constexpr (std::is_pointer_v<D> || std::is_null_pointer_v<D>) {
        return {ArgKind::Pointer, 0, false, true};
    } else {
        return {};
    }
}

enum class LengthModifier : std::uint8_t { None, Short, Long, LongLong, Int64, Size };

// What a conversion consumes.
enum class Expect : std::uint8_t {
    Percent,
    SignedInt,
    UnsignedInt,
    Character,
    Floating,
    Pointer,
    WideText,
    NarrowText
};

// Widths and precisions beyond this are refused rather than allocated.
constexpr int kMaxFieldSize = 1'000'000;

struct ConversionSpec {
    bool leftAlign = false;
    bool forceSign = false;
    bool spaceSign = false;
    bool alternate = false;
    bool zeroPad = false;
    bool widthFromArg = false;
    bool precisionFromArg = false;
    int width = 0;
    int precision = -1;  // -1: none given
    LengthModifier length = LengthModifier::None;
    char conversion = 0;  // the conversion letter
    Expect expect = Expect::Percent;
};

struct ParsedConversion {
    ConversionSpec spec;
    std::size_t end = 0;          // index just past the conversion letter
    const char* error = nullptr;  // why the conversion is invalid, or null
};

namespace detail {

template <class Char>
constexpr bool ReadNumber(std::basic_string_view<Char> format, std::size_t& at, int& value) {
    value = 0;
    while (at < format.size() && format[at] >= Char('0') && format[at] <= Char('9')) {
        value = value * 10 + static_cast<int>(format[at] - Char('0'));
        if (value > kMaxFieldSize) {
            return false;
        }
        ++at;
    }
    return true;
}

// The text kind of %s/%S: 's' is the format's own kind and 'S' the other one, while 'h' always
// means 8-bit and 'l'/'w' always wide.
constexpr Expect TextKind(bool wideFormat, char letter, LengthModifier length) {
    if (length == LengthModifier::Short) {
        return Expect::NarrowText;
    }
    if (length == LengthModifier::Long) {
        return Expect::WideText;
    }
    const bool wide = (letter == 's') == wideFormat;
    return wide ? Expect::WideText : Expect::NarrowText;
}

template <class Char>
constexpr void ParseFlags(std::basic_string_view<Char> format, std::size_t& at,
                          ConversionSpec& spec) {
    for (; at < format.size(); ++at) {
        switch (format[at]) {
            case Char('-'):
                spec.leftAlign = true;
                break;
            case Char('+'):
                spec.forceSign = true;
                break;
            case Char(' '):
                spec.spaceSign = true;
                break;
            case Char('#'):
                spec.alternate = true;
                break;
            case Char('0'):
                spec.zeroPad = true;
                break;
            default:
                return;
        }
    }
}

// A width or precision: digits or '*'.
template <class Char>
constexpr const char* ParseField(std::basic_string_view<Char> format, std::size_t& at, int& value,
                                 bool& fromArg) {
    if (at < format.size() && format[at] == Char('*')) {
        fromArg = true;
        ++at;
        return nullptr;
    }
    return ReadNumber(format, at, value) ? nullptr : "width or precision too large";
}

template <class Char>
constexpr const char* ParseLength(std::basic_string_view<Char> format, std::size_t& at,
                                  ConversionSpec& spec, bool& widePrefix) {
    const std::basic_string_view<Char> rest = format.substr(at);
    auto startsWith = [&](const char* prefix, std::size_t length) {
        if (rest.size() < length) {
            return false;
        }
        for (std::size_t i = 0; i < length; ++i) {
            if (rest[i] != Char(prefix[i])) {
                return false;
            }
        }
        return true;
    };
    struct Prefix {
        const char* text;
        std::size_t length;
        LengthModifier modifier;
    };
    // Longest first, so "ll" is not read as "l".
    constexpr Prefix kPrefixes[] = {
        {"I64", 3, LengthModifier::Int64}, {"ll", 2, LengthModifier::LongLong},
        {"l", 1, LengthModifier::Long},    {"w", 1, LengthModifier::Long},
        {"h", 1, LengthModifier::Short},   {"z", 1, LengthModifier::Size},
    };
    for (const Prefix& prefix : kPrefixes) {
        if (startsWith(prefix.text, prefix.length)) {
            spec.length = prefix.modifier;
            widePrefix = prefix.text[0] == 'w';
            at += prefix.length;
            return nullptr;
        }
    }
    return startsWith("I", 1) ? "only I64 is a known size prefix" : nullptr;
}

// Sets what the conversion letter consumes, or says why the letter or its prefix is refused.
constexpr const char* ClassifyConversion(char letter, bool wideFormat, bool widePrefix,
                                         ConversionSpec& spec) {
    const LengthModifier length = spec.length;
    const bool anyPrefix = length != LengthModifier::None;
    switch (letter) {
        case '%':
            spec.expect = Expect::Percent;
            break;
        case 'd':
        case 'i':
            spec.expect = Expect::SignedInt;
            break;
        case 'u':
        case 'x':
        case 'X':
        case 'o':
            spec.expect = Expect::UnsignedInt;
            break;
        case 'c':
            if (anyPrefix) {
                return "%c takes no size prefix";
            }
            spec.expect = Expect::Character;
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
            if (anyPrefix && length != LengthModifier::Long) {
                return "a floating conversion takes no size prefix but l";
            }
            spec.expect = Expect::Floating;
            break;
        case 'p':
            if (anyPrefix) {
                return "%p takes no size prefix";
            }
            spec.expect = Expect::Pointer;
            break;
        case 's':
        case 'S':
            if (anyPrefix && length != LengthModifier::Short && length != LengthModifier::Long) {
                return "a text conversion takes only h, l or w";
            }
            spec.expect = TextKind(wideFormat, letter, length);
            break;
        case 'n':
            return "%n is not supported";
        default:
            return "unknown conversion";
    }
    if (widePrefix && spec.expect != Expect::WideText) {
        return "w is only a text prefix";
    }
    spec.conversion = letter;
    return nullptr;
}

}  // namespace detail

// Parses the conversion whose '%' is at format[percentAt].
template <class Char>
constexpr ParsedConversion ParseConversion(std::basic_string_view<Char> format,
                                           std::size_t percentAt) {
    ParsedConversion result;
    ConversionSpec& spec = result.spec;
    std::size_t at = percentAt + 1;
    bool widePrefix = false;
    detail::ParseFlags(format, at, spec);
    result.error = detail::ParseField(format, at, spec.width, spec.widthFromArg);
    if (result.error == nullptr && at < format.size() && format[at] == Char('.')) {
        ++at;
        result.error = detail::ParseField(format, at, spec.precision, spec.precisionFromArg);
    }
    if (result.error == nullptr) {
        result.error = detail::ParseLength(format, at, spec, widePrefix);
    }
    if (result.error == nullptr && at >= format.size()) {
        result.error = "format ends inside a conversion";
    }
    if (result.error == nullptr) {
        // Only ASCII letters name conversions; anything wider must not alias one when narrowed.
        const Char letter = format[at++];
        const auto unit = static_cast<std::make_unsigned_t<Char>>(letter);
        const char ascii = unit < 0x80 ? static_cast<char>(unit) : 0;
        result.error = detail::ClassifyConversion(ascii, sizeof(Char) != 1, widePrefix, spec);
    }
    result.end = at;
    return result;
}

// Whether an argument may feed a '*' width or precision: an int or something promoted to int.
constexpr const char* CheckStarArgument(ArgType arg) {
    return (arg.kind == ArgKind::Integer && arg.size <= 4)
               ? nullptr
               : "a '*' width or precision needs an int";
}

// Null when `arg` fits the conversion as printf reads it, else the reason. Integers must have the
// conversion's width (int-promotable types count as int; signedness may differ).
constexpr const char* CheckArgument(const ConversionSpec& spec, ArgType arg) {
    switch (spec.expect) {
        case Expect::Percent:
            return nullptr;
        case Expect::SignedInt:
        case Expect::UnsignedInt:
            if (arg.kind != ArgKind::Integer) {
                return "an integer conversion needs an integer argument";
            }
            switch (spec.length) {
                case LengthModifier::LongLong:
                case LengthModifier::Int64:
                    return arg.size == 8 ? nullptr : "%I64 and %ll need a 64-bit integer";
                case LengthModifier::Size:
                    return arg.size == sizeof(std::size_t) ? nullptr
                                                           : "%z needs a size_t-wide integer";
                default:
                    return arg.size <= 4 ? nullptr : "a 64-bit integer needs %I64 or %ll";
            }
        case Expect::Character:
            return (arg.kind == ArgKind::Integer && arg.size <= 4)
                       ? nullptr
                       : "%c needs a character or an int";
        case Expect::Floating:
            return arg.kind == ArgKind::Floating ? nullptr : "%e, %f and %g need a float or double";
        case Expect::Pointer:
            return arg.isPointer ? nullptr : "%p needs a pointer";
        case Expect::WideText:
            return arg.kind == ArgKind::WideText ? nullptr : "this conversion needs wide text";
        case Expect::NarrowText:
            return arg.kind == ArgKind::NarrowText ? nullptr : "this conversion needs 8-bit text";
    }
    return "unknown conversion";
}

}  // namespace text_format
