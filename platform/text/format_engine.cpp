#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>

#include "platform/text/convert.h"
#include "platform/text/format.h"
#include "platform/text/format_number.h"

namespace text_format {

namespace {

constexpr char kNullText[] = "(null)";

std::string ToUtf8(std::u16string_view text) {
    return Utf16ToUtf8(text);
}
std::string ToUtf8(std::string_view text) {
    return std::string(text);
}

// Reports a refused conversion once per format text, so a format in a loop cannot flood the log.
template <class Char>
void ReportRefused(std::basic_string_view<Char> format, const char* why, const char* outcome) {
    static std::mutex mutex;
    static std::unordered_set<std::string> reported;
    std::string text = ToUtf8(format);
    std::lock_guard lock(mutex);
    if (reported.insert(text).second) {
        std::fprintf(stderr, "text format \"%s\": %s; %s\n", text.c_str(), why, outcome);
    }
}

template <class Char>
std::size_t BoundedLength(const Char* text, std::size_t limit) {
    std::size_t length = 0;
    while (length < limit && text[length] != 0) {
        ++length;
    }
    return length;
}

// The length of `text` without a character cut off at its end: a UTF-8 lead byte missing
// continuations, or a high surrogate missing its low half.
std::size_t CompleteLength(std::string_view text) {
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= 4 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(text[size - back]);
        if ((byte & 0xC0) == 0x80) {
            continue;
        }
        const std::size_t needed = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return needed > back ? size - back : size;
    }
    return size;
}

std::size_t CompleteLength(std::u16string_view text) {
    const bool cutPair = !text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF;
    return cutPair ? text.size() - 1 : text.size();
}

template <class Char>
class Formatter {
public:
    Formatter(FormatBuffer<Char>& out, std::basic_string_view<Char> format,
              std::span<const Arg> args)
        : m_out(out), m_format(format), m_args(args) {}

    bool Run() {
        std::size_t literalStart = 0;
        for (std::size_t i = 0; i < m_format.size(); ++i) {
            if (m_format[i] != Char('%')) {
                continue;
            }
            m_out.Append(m_format.data() + literalStart, i - literalStart);
            const ParsedConversion parsed = ParseConversion(m_format, i);
            if (parsed.error != nullptr) {
                // How many arguments it would have taken is unknown, so nothing after it can
                // be trusted to line up.
                Refuse(parsed.error, "formatting stopped there");
                return false;
            }
            Convert(parsed.spec);
            i = parsed.end - 1;
            literalStart = parsed.end;
        }
        m_out.Append(m_format.data() + literalStart, m_format.size() - literalStart);
        if (m_next < m_args.size()) {
            Refuse("more arguments than conversions", "they were ignored");
        }
        return m_ok;
    }

private:
    void Refuse(const char* why, const char* outcome = "the conversion wrote nothing") {
        m_ok = false;
        ReportRefused(m_format, why, outcome);
    }

    const Arg* Take() {
        if (m_next >= m_args.size()) {
            Refuse("more conversions than arguments");
            return nullptr;
        }
        return &m_args[m_next++];
    }

    bool TakeStar(int& value) {
        const Arg* arg = Take();
        if (arg == nullptr) {
            return false;
        }
        if (const char* why = CheckStarArgument(arg->type)) {
            Refuse(why);
            return false;
        }
        const auto star = static_cast<std::int64_t>(arg->bits);
        if (star > kMaxFieldSize || star < -kMaxFieldSize) {
            Refuse("width or precision too large");
            return false;
        }
        value = static_cast<int>(star);
        return true;
    }

    void Convert(const ConversionSpec& spec) {
        if (spec.expect == Expect::Percent) {
            m_out.AppendFill(Char('%'), 1);
            return;
        }
        // '*' values replace the width and precision: a negative width left-aligns, a negative
        // precision counts as none.
        ConversionSpec resolved = spec;
        bool starsTaken = true;
        if (spec.widthFromArg) {
            starsTaken = TakeStar(resolved.width);
            if (resolved.width < 0) {
                resolved.leftAlign = true;
                resolved.width = -resolved.width;
            }
        }
        if (spec.precisionFromArg) {
            starsTaken = TakeStar(resolved.precision) && starsTaken;
            resolved.precision = std::max(resolved.precision, -1);
        }
        // The conversion's own argument is taken even after a bad '*', so later ones line up.
        const Arg* arg = Take();
        if (arg == nullptr || !starsTaken) {
            return;
        }
        if (const char* why = CheckArgument(spec, arg->type)) {
            Refuse(why);
            return;
        }
        switch (spec.expect) {
            case Expect::SignedInt:
            case Expect::UnsignedInt:
                WriteInteger(resolved, *arg);
                break;
            case Expect::Floating:
                WriteNumber(resolved, FormatFloating(resolved, arg->real, m_scratch));
                break;
            case Expect::Character:
                WriteCharacter(resolved, *arg);
                break;
            case Expect::Pointer:
                WritePointer(resolved, *arg);
                break;
            case Expect::WideText:
                WriteText(resolved, *arg, arg->wide);
                break;
            case Expect::NarrowText:
                WriteText(resolved, *arg, arg->narrow);
                break;
            case Expect::Percent:
                break;
        }
    }

    void Pad(std::size_t width, std::size_t used) {
        if (width > used) {
            m_out.AppendFill(Char(' '), width - used);
        }
    }

    void WriteNumber(const ConversionSpec& spec, const NumberText& number) {
        const std::size_t width = static_cast<std::size_t>(spec.width);
        std::size_t zeros = number.zeros;
        const std::size_t used = number.prefixLength + zeros + number.digits.size();
        if (number.zeroPadAllowed && width > used) {
            zeros += width - used;
        }
        const std::size_t total = number.prefixLength + zeros + number.digits.size();
        if (!spec.leftAlign) {
            Pad(width, total);
        }
        m_out.AppendAscii(number.prefix.data(), number.prefixLength);
        m_out.AppendFill(Char('0'), zeros);
        m_out.AppendAscii(number.digits.data(), number.digits.size());
        if (spec.leftAlign) {
            Pad(width, total);
        }
    }

    void WriteInteger(const ConversionSpec& spec, const Arg& arg) {
        // Read the argument as printf would: promoted to its own width's signedness, then cut to
        // the conversion's width and read with the conversion's signedness.
        int bits = 32;
        if (spec.length == LengthModifier::Short) {
            bits = 16;
        } else if (spec.length == LengthModifier::LongLong ||
                   spec.length == LengthModifier::Int64 || spec.length == LengthModifier::Size) {
            bits = 64;
        }
        std::uint64_t value = arg.bits;
        if (bits < 64) {
            value &= (std::uint64_t{1} << bits) - 1;
        }
        bool isNegative = false;
        if (spec.expect == Expect::SignedInt && bits < 64 && (value >> (bits - 1)) != 0) {
            value = (std::uint64_t{1} << bits) - value;
            isNegative = true;
        } else if (spec.expect == Expect::SignedInt && bits == 64 &&
                   static_cast<std::int64_t>(value) < 0) {
            value = 0 - value;
            isNegative = true;
        }
        WriteNumber(spec, FormatInteger(spec, value, isNegative, m_scratch));
    }

    void WriteCharacter(const ConversionSpec& spec, const Arg& arg) {
        const Char unit = static_cast<Char>(arg.bits);
        WriteUnits(spec, &unit, 1);
    }

    void WritePointer(const ConversionSpec& spec, const Arg& arg) {
        constexpr int kDigits = sizeof(void*) * 2;
        auto address = reinterpret_cast<std::uintptr_t>(arg.pointer);
        char digits[kDigits];
        for (int i = kDigits - 1; i >= 0; --i, address >>= 4) {
            digits[i] = "0123456789ABCDEF"[address & 0xF];
        }
        NumberText number;
        number.digits = std::string_view(digits, kDigits);
        WriteNumber(spec, number);
    }

    void WriteUnits(const ConversionSpec& spec, const Char* units, std::size_t count) {
        const std::size_t width = static_cast<std::size_t>(spec.width);
        if (!spec.leftAlign) {
            Pad(width, count);
        }
        m_out.Append(units, count);
        if (spec.leftAlign) {
            Pad(width, count);
        }
    }

    // Text of the argument's kind; converted when it is not the format's own kind.
    template <class Source>
    void WriteText(const ConversionSpec& spec, const Arg& arg, const Source* source) {
        const std::size_t precision =
            spec.precision < 0 ? SIZE_MAX : static_cast<std::size_t>(spec.precision);
        if (source == nullptr && arg.length == Arg::kUnknownLength) {
            Char nullText[sizeof(kNullText) - 1];
            std::copy(kNullText, kNullText + std::size(nullText), nullText);
            WriteUnits(spec, nullText, std::min(precision, std::size(nullText)));
            return;
        }
        std::size_t length = arg.length;
        if (length == Arg::kUnknownLength) {
            length = BoundedLength(source, precision);
        }
        length = std::min(length, precision);
        if constexpr (std::is_same_v<Source, Char>) {
            WriteUnits(spec, source, length);
        } else {
            // The precision bounds the units read as well as those written, and a character
            // is never cut in half on either side.
            std::basic_string_view<Source> text(source, length);
            if (length == precision) {
                text = text.substr(0, CompleteLength(text));
            }
            const auto converted = Transcode(text);
            const std::basic_string_view<Char> written(converted.data(),
                                                       std::min(converted.size(), precision));
            WriteUnits(spec, written.data(), CompleteLength(written));
        }
    }

    static std::u16string Transcode(std::string_view text) { return Utf8ToUtf16(text); }
    static std::string Transcode(std::u16string_view text) { return Utf16ToUtf8(text); }

    FormatBuffer<Char>& m_out;
    std::basic_string_view<Char> m_format;
    std::span<const Arg> m_args;
    std::size_t m_next = 0;
    bool m_ok = true;
    NumberScratch m_scratch;
};

}  // namespace

bool FormatTo(FormatBuffer<WCHAR>& out, std::u16string_view format, std::span<const Arg> args) {
    return Formatter<WCHAR>(out, format, args).Run();
}

bool FormatTo(FormatBuffer<char>& out, std::string_view format, std::span<const Arg> args) {
    return Formatter<char>(out, format, args).Run();
}

template <class Char>
int CopyTruncated(const FormatBuffer<Char>& formatted, Char* buffer, std::size_t count) {
    const std::size_t size = formatted.size();
    const int result = size > INT32_MAX ? -1 : static_cast<int>(size);
    if (buffer == nullptr) {
        return count == 0 ? result : -1;
    }
    if (size > count) {
        std::copy(formatted.data(), formatted.data() + count, buffer);
        return -1;
    }
    std::copy(formatted.data(), formatted.data() + size, buffer);
    if (size < count) {
        buffer[size] = 0;
    }
    return result;
}

template int CopyTruncated(const FormatBuffer<char>&, char*, std::size_t);
template int CopyTruncated(const FormatBuffer<char16_t>&, char16_t*, std::size_t);

}  // namespace text_format
