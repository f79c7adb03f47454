#include "common/xml/xml_text_convert.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "platform/text/convert.h"

namespace haldor::xml {
namespace {

// Blocks of this many units are tested at once, which the compiler turns into vector code.
constexpr std::size_t kBlock = 16;

template <class Char>
bool IsAscii(Char ch) {
    return static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<Char>>(ch)) < 0x80;
}

// The length of the ASCII run at the start of the text.
template <class Char>
std::size_t AsciiRun(const Char* text, std::size_t size) {
    std::size_t i = 0;
    for (; i + kBlock <= size; i += kBlock) {
        std::make_unsigned_t<Char> any = 0;
        for (std::size_t k = 0; k < kBlock; ++k) {
            any |= static_cast<std::make_unsigned_t<Char>>(text[i + k]);
        }
        if (!IsAscii(any)) {
            break;
        }
    }
    while (i < size && IsAscii(text[i])) {
        ++i;
    }
    return i;
}

// The length of the non-ASCII run at the start of the text.
template <class Char>
std::size_t OtherRun(const Char* text, std::size_t size) {
    std::size_t i = 0;
    while (i < size && !IsAscii(text[i])) {
        ++i;
    }
    return i;
}

// ASCII characters are the same units in both forms; the platform's converter handles the runs
// between them. A run of non-ASCII units ends at an ASCII unit, which is never part of a
// multi-unit character in either form, so converting run by run gives the whole text's result.
template <class From, class To, class ConvertRun>
void AppendConverted(std::basic_string_view<From> text, std::basic_string<To>& out,
                     ConvertRun convertRun) {
    // Texts arrive whole or in many pieces; grow geometrically so that pieces cost no more.
    if (out.capacity() - out.size() < text.size()) {
        out.reserve(std::max(out.size() + text.size(), 2 * out.capacity()));
    }
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t ascii = AsciiRun(text.data() + i, text.size() - i);
        if (ascii > 0) {
            const std::size_t start = out.size();
            out.resize(start + ascii);
            To* target = out.data() + start;
            const From* source = text.data() + i;
            for (std::size_t k = 0; k < ascii; ++k) {
                target[k] = static_cast<To>(source[k]);
            }
            i += ascii;
        }
        const std::size_t other = OtherRun(text.data() + i, text.size() - i);
        if (other > 0) {
            out += convertRun(text.substr(i, other));
            i += other;
        }
    }
}

}  // namespace

void AppendUtf8(std::u16string_view text, std::string& out) {
    AppendConverted(text, out, [](std::u16string_view run) { return Utf16ToUtf8(run); });
}

void AppendUtf16(std::string_view text, std::u16string& out) {
    AppendConverted(text, out, [](std::string_view run) { return Utf8ToUtf16(run); });
}

std::size_t Utf8Length(std::u16string_view text) {
    std::size_t length = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t ascii = AsciiRun(text.data() + i, text.size() - i);
        const std::size_t other = OtherRun(text.data() + i + ascii, text.size() - i - ascii);
        length += ascii + (other > 0 ? Utf16ToUtf8(text.substr(i + ascii, other)).size() : 0);
        i += ascii + other;
    }
    return length;
}

void WriteUtf8(std::u16string_view text, char* out) {
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t ascii = AsciiRun(text.data() + i, text.size() - i);
        for (std::size_t k = 0; k < ascii; ++k) {
            *out++ = static_cast<char>(text[i + k]);
        }
        i += ascii;
        const std::size_t other = OtherRun(text.data() + i, text.size() - i);
        if (other > 0) {
            const std::string converted = Utf16ToUtf8(text.substr(i, other));
            out = std::copy(converted.begin(), converted.end(), out);
            i += other;
        }
    }
}

namespace {

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

void Utf16Appender::Append(std::string_view piece) {
    if (!m_pending.empty()) {
        // The held-back character takes the continuation bytes that open this piece.
        std::size_t continued = 0;
        while (continued < piece.size() && IsContinuation(piece[continued])) {
            ++continued;
        }
        m_pending.append(piece.data(), continued);
        piece.remove_prefix(continued);
        if (piece.empty()) {
            return;
        }
        AppendUtf16(m_pending, m_out);
        m_pending.clear();
    }
    // A split before a byte that is no continuation byte never cuts a character.
    std::size_t split = piece.size();
    while (split > 0 && piece.size() - split < 4 && IsContinuation(piece[split - 1])) {
        --split;
    }
    if (split > 0 && static_cast<unsigned char>(piece[split - 1]) >= 0xC0) {
        --split;
    } else {
        split = piece.size();
    }
    AppendUtf16(piece.substr(0, split), m_out);
    m_pending.assign(piece.substr(split));
}

void Utf16Appender::Finish() {
    AppendUtf16(m_pending, m_out);
    m_pending.clear();
}

}  // namespace haldor::xml
