// printf-style formatting with the platform's conventions and checked arguments.
//
// Conventions: in a wide format %s is wide text (const WCHAR*, CString, std::u16string[_view])
// and %S / %hs are 8-bit text (const char*, CStringA, std::string[_view]); in an 8-bit format %s
// is 8-bit and %S / %ls / %ws wide. 8-bit text is UTF-8 and is converted where the kinds meet.
// %I64d/%I64u/%I64x and %lld are 64-bit, %ld/%lu 32-bit (long is 32-bit on the platform), %zu is
// size_t-wide, %hd 16-bit. Numbers never depend on the locale: the decimal separator is a point.
// %p prints the pointer as 16 upper-case hexadecimal digits, a null %s prints "(null)", and %n is
// refused. A precision on text bounds the units read from the argument as well as those written;
// where the text is converted, a character is never cut in two.
//
// A literal format is checked against the argument types at compile time: a mismatch does not
// compile. A format known only at run time is passed as RuntimeFormat(text); it is checked while
// formatting: a conversion that does not match its argument writes nothing, an invalid
// conversion (unknown letter, %n, absurd width) ends the formatting there, and either is
// reported once per format text on standard error.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

#include "platform/base/types.h"
#include "platform/text/format_args.h"
#include "platform/text/format_buffer.h"
#include "platform/text/format_conversion.h"

namespace text_format {

// Named so that a compile error caused by a bad literal format says what is wrong.
inline void invalid_conversion_in_format() {}
inline void format_argument_does_not_match_its_conversion() {}
inline void format_has_more_conversions_than_arguments() {}
inline void format_has_more_arguments_than_conversions() {}

template <class Char>
struct RuntimeFormatText {
    std::basic_string_view<Char> text;
};

template <class Char, class... Args>
class BasicFormatString {
public:
    // Checked at compile time; only a constant format can get here.
    consteval BasicFormatString(const Char* text) : m_text(text) {
        constexpr std::array<ArgType, sizeof...(Args)> args{ArgTypeOf<Args>()...};
        Validate(m_text, args);
    }
    // Checked while formatting.
    BasicFormatString(RuntimeFormatText<Char> text) : m_text(text.text) {}

    std::basic_string_view<Char> get() const { return m_text; }

private:
    template <std::size_t N>
    static consteval void Validate(std::basic_string_view<Char> format,
                                   const std::array<ArgType, N>& args) {
        std::size_t next = 0;
        for (std::size_t i = 0; i < format.size(); ++i) {
            if (format[i] != Char('%')) {
                continue;
            }
            const ParsedConversion parsed = ParseConversion(format, i);
            if (parsed.error != nullptr) {
                invalid_conversion_in_format();
            }
            const ConversionSpec& spec = parsed.spec;
            const bool stars[] = {spec.widthFromArg, spec.precisionFromArg};
            for (bool star : stars) {
                if (!star) {
                    continue;
                }
                if (next >= N) {
                    format_has_more_conversions_than_arguments();
                } else if (CheckStarArgument(args[next++]) != nullptr) {
                    format_argument_does_not_match_its_conversion();
                }
            }
            if (spec.expect != Expect::Percent) {
                if (next >= N) {
                    format_has_more_conversions_than_arguments();
                } else if (CheckArgument(spec, args[next++]) != nullptr) {
                    format_argument_does_not_match_its_conversion();
                }
            }
            i = parsed.end - 1;
        }
        if (next != N) {
            format_has_more_arguments_than_conversions();
        }
    }

    std::basic_string_view<Char> m_text;
};

// The engine. Appends to `out`; false when some conversion was refused (and reported).
bool FormatTo(FormatBuffer<WCHAR>& out, std::u16string_view format, std::span<const Arg> args);
bool FormatTo(FormatBuffer<char>& out, std::string_view format, std::span<const Arg> args);

// Copies a formatted result into a caller's buffer the way _snwprintf does.
template <class Char>
int CopyTruncated(const FormatBuffer<Char>& formatted, Char* buffer, std::size_t count);

template <class... Args>
auto MakeArgs(const Args&... args) {
    return std::array<Arg, sizeof...(Args)>{MakeArg(args)...};
}

}  // namespace text_format

template <class... Args>
using WideFormatString = text_format::BasicFormatString<WCHAR, std::type_identity_t<Args>...>;
template <class... Args>
using NarrowFormatString = text_format::BasicFormatString<char, std::type_identity_t<Args>...>;

// Marks a format known only at run time; it is checked while formatting. Null is the empty text.
inline text_format::RuntimeFormatText<WCHAR> RuntimeFormat(std::u16string_view text) {
    return {text};
}
inline text_format::RuntimeFormatText<WCHAR> RuntimeFormat(const WCHAR* text) {
    return {text != nullptr ? std::u16string_view(text) : std::u16string_view()};
}
inline text_format::RuntimeFormatText<char> RuntimeFormat(std::string_view text) {
    return {text};
}
inline text_format::RuntimeFormatText<char> RuntimeFormat(const char* text) {
    return {text != nullptr ? std::string_view(text) : std::string_view()};
}

// Fixed-buffer formatting as the platform's runtime does it: writes at most `count` units; when
// the result fits with room to spare it is terminated and its length returned; when it fills the
// buffer exactly it is not terminated and its length is returned; when it is cut, -1 is returned
// and the buffer is not terminated. A null buffer with count 0 returns the needed length.
template <class... Args>
int _snwprintf(WCHAR* buffer, std::size_t count, WideFormatString<Args...> format,
               const Args&... args) {
    text_format::FormatBuffer<WCHAR> out;
    text_format::FormatTo(out, format.get(), text_format::MakeArgs(args...));
    return text_format::CopyTruncated(out, buffer, count);
}

template <class... Args>
int _snprintf(char* buffer, std::size_t count, NarrowFormatString<Args...> format,
              const Args&... args) {
    text_format::FormatBuffer<char> out;
    text_format::FormatTo(out, format.get(), text_format::MakeArgs(args...));
    return text_format::CopyTruncated(out, buffer, count);
}
