#include "platform/text/convert.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

#include "platform/base/hresult.h"
#include "platform/text/ascii_blocks.h"
#include "platform/text/code_page_437.h"
#include "platform/text/wide_chars.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Characters are converted in steps of at most this many units (or bytes), so that the room a
// step needs is known before it starts.
constexpr std::size_t kStep = 16;
// Converted text is handed to a std::string in pieces of this size, so it is written once.
constexpr std::size_t kChunk = 4096;

bool IsHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The code point at text[pos], moving `pos` past it; a lone surrogate gives U+FFFD and sets
// *invalid.
char32_t NextCodePoint(std::u16string_view text, std::size_t& pos, bool* invalid) {
    const char32_t unit = text[pos++];
    if (!IsHighSurrogate(unit) && !IsLowSurrogate(unit)) {
        return unit;
    }
    if (IsHighSurrogate(unit) && pos < text.size() && IsLowSurrogate(text[pos])) {
        return 0x10000 + ((unit - 0xD800) << 10) + (text[pos++] - 0xDC00);
    }
    if (invalid != nullptr) {
        *invalid = true;
    }
    return kReplacement;
}

// Writes the UTF-8 form of a code point and gives its length.
std::size_t PutUtf8(char32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

std::size_t Utf8LengthOf(char32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

// The conversion both ways: from units[pos] on into `out`, which has room for `room` units of its
// own, until the text ends or the room left might not take another step of `stepRoom`. Gives what
// was written and moves `pos` past what was converted. The ASCII at the start of a block goes at
// once (`prefix`), and after a whole block long runs of kRunLength units (`run`); then the
// characters beyond ASCII one by one (`character`, given the position to move and where to
// write; it converts ASCII too, for the last few units, which fill no block), at most kStep units
// of them before the next block.
template <class Unit, class Out, class Run, class Prefix, class Character>
std::size_t ConvertInSteps(std::basic_string_view<Unit> text, std::size_t& position, Out* out,
                           std::size_t room, std::size_t stepRoom, Run run, Prefix prefix,
                           Character character) {
    using haldor::ascii_blocks::BlockFor;
    using haldor::ascii_blocks::kRunLength;
    constexpr std::size_t kWidestBlock = BlockFor(kRunLength);
    const Unit* const units = text.data();
    const std::size_t size = text.size();
    // A local position, which the stores through `out` cannot be taken to change.
    std::size_t pos = position;
    std::size_t written = 0;
    while (pos < size && room - written >= stepRoom) {
        const std::size_t ascii = prefix(units + pos, size - pos, out + written);
        pos += ascii;
        written += ascii;
        if (ascii == kWidestBlock) {
            // A whole block of ASCII: a long run may follow.
            while (size - pos >= kRunLength && room - written >= stepRoom + kRunLength &&
                   run(units + pos, out + written)) {
                pos += kRunLength;
                written += kRunLength;
            }
            continue;
        }
        const std::size_t stepEnd = std::min(size, pos + kStep);
        while (pos < stepEnd && (static_cast<std::make_unsigned_t<Unit>>(units[pos]) >= 0x80 ||
                                 BlockFor(size - pos) == 0)) {
            written += character(pos, out + written);
        }
    }
    position = pos;
    return written;
}

// Encodes UTF-16 from text[pos] on into `out`, which has room for `room` bytes (ConvertInSteps).
// A step writes at most kStep bytes of ASCII and four bytes for each of kStep characters.
std::size_t EncodeUtf8(std::u16string_view text, std::size_t& pos, char* out, std::size_t room,
                       bool* invalid) {
    return ConvertInSteps(
        text, pos, out, room, kStep + 4 * kStep,
        [](const char16_t* in, char* to) { return haldor::ascii_blocks::NarrowAsciiRun(in, to); },
        haldor::ascii_blocks::NarrowAsciiPrefix,
        [&](std::size_t& at, char* to) { return PutUtf8(NextCodePoint(text, at, invalid), to); });
}

void AppendEncoded(std::u16string_view text, std::string& out, bool* invalid) {
    // The ASCII the text starts with, often all of it, goes straight into the result, one byte a
    // unit; the rest in chunks, as its length is not known beforehand.
    const std::size_t kept = out.size();
    out.resize(kept + text.size());
    std::size_t pos = haldor::ascii_blocks::NarrowAsciiStart(text.data(), text.size(), &out[kept]);
    out.resize(kept + pos);
    char chunk[kChunk];
    while (pos < text.size()) {
        const std::size_t written = EncodeUtf8(text, pos, chunk, sizeof chunk, invalid);
        out.append(chunk, written);
    }
}

// Decodes one character of UTF-8 that is not ASCII from text[pos], moving `pos` past it; each
// maximal invalid subpart becomes one U+FFFD and sets *invalid. Gives the units written (1 or 2).
std::size_t DecodeCharacter(std::string_view text, std::size_t& pos, char16_t* out, bool* invalid) {
    const unsigned char lead = static_cast<unsigned char>(text[pos++]);
    // Continuations needed and the allowed range of the first one (which rules out overlong
    // forms, surrogates and values above U+10FFFF).
    int needed = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    char32_t cp = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        needed = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        needed = 2;
        cp = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        needed = 3;
        cp = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    bool complete = needed > 0;
    for (int k = 0; k < needed; ++k, ++pos) {
        const unsigned char c = pos < text.size() ? static_cast<unsigned char>(text[pos]) : 0;
        if (pos >= text.size() || c < low || c > high) {
            complete = false;
            break;
        }
        cp = (cp << 6) | (c & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    if (!complete) {
        if (invalid != nullptr) {
            *invalid = true;
        }
        out[0] = kReplacement;
        return 1;
    }
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out[0] = static_cast<char16_t>(0xD800 + (cp >> 10));
        out[1] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        return 2;
    }
    out[0] = static_cast<char16_t>(cp);
    return 1;
}

// Decodes UTF-8 from text[pos] on to its end into `out`, as EncodeUtf8 encodes, and gives the
// units written. `out` has room for as many units as there are bytes left, so no step waits for
// room: no character takes more units than it has bytes (an invalid byte becomes at most one
// U+FFFD), and a block of ASCII writes at most its width.
std::size_t DecodeUtf8(std::string_view text, std::size_t pos, char16_t* out, bool* invalid) {
    return ConvertInSteps(
        text, pos, out, std::numeric_limits<std::size_t>::max(), 0,
        [](const char* in, char16_t* to) { return haldor::ascii_blocks::WidenAsciiRun(in, to); },
        haldor::ascii_blocks::WidenAsciiPrefix,
        [&](std::size_t& at, char16_t* to) -> std::size_t {
            if (static_cast<unsigned char>(text[at]) < 0x80) {
                *to = static_cast<unsigned char>(text[at++]);
                return 1;
            }
            return DecodeCharacter(text, at, to, invalid);
        });
}

// Decodes the whole text into `out`, which has room for as many units as the text has bytes, the
// most it can give; gives the units written.
std::size_t DecodeInto(std::string_view text, char16_t* out, bool* invalid) {
    const std::size_t ascii = haldor::ascii_blocks::WidenAsciiStart(text.data(), text.size(), out);
    return ascii < text.size() ? ascii + DecodeUtf8(text, ascii, out + ascii, invalid) : ascii;
}

void AppendDecoded(std::string_view text, std::u16string& out, bool* invalid) {
    const std::size_t kept = out.size();
    out.resize(kept + text.size());
    out.resize(kept + DecodeInto(text, &out[kept], invalid));
}

std::u16string DecodeWhole(std::string_view text, bool* invalid) {
    std::u16string out(text.size(), u'\0');
    out.resize(DecodeInto(text, out.data(), invalid));
    return out;
}

std::string EncodeWhole(std::u16string_view text, bool* invalid) {
    std::string out;
    AppendEncoded(text, out, invalid);
    return out;
}

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

enum class Page { Utf8, Oem437, Unknown };

Page PageOf(UINT codePage) {
    switch (codePage) {
        case CP_ACP:
        case CP_THREAD_ACP:
        case CP_UTF8:
            return Page::Utf8;
        case CP_OEMCP:
        case 437:
            return Page::Oem437;
        default:
            return Page::Unknown;
    }
}

int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// Copies a converted text to the caller, or reports its size when `capacity` is 0.
template <class Char>
int Deliver(const std::basic_string<Char>& converted, Char* out, int capacity) {
    if (converted.size() > static_cast<std::size_t>(INT32_MAX)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const int size = static_cast<int>(converted.size());
    if (capacity == 0) {
        return size;
    }
    if (size > capacity) {
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(out, converted.data(), converted.size() * sizeof(Char));
    return size;
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
    return EncodeWhole(text, nullptr);
}

std::u16string Utf8ToUtf16(std::string_view text) {
    return DecodeWhole(text, nullptr);
}

void AppendUtf8(std::u16string_view text, std::string& out) {
    AppendEncoded(text, out, nullptr);
}

std::size_t Utf8Length(std::u16string_view text) {
    // The steps of ConvertInSteps, counting instead of writing.
    using namespace haldor::ascii_blocks;
    const char16_t* const units = text.data();
    const std::size_t size = text.size();
    std::size_t pos = CountAsciiStart(units, size);
    std::size_t length = pos;
    while (pos < size) {
        const std::size_t ascii = CountAsciiPrefix(units + pos, size - pos);
        pos += ascii;
        length += ascii;
        if (ascii == BlockFor(kRunLength)) {
            while (size - pos >= kRunLength && IsAsciiRun(units + pos)) {
                pos += kRunLength;
                length += kRunLength;
            }
            continue;
        }
        const std::size_t stepEnd = std::min(size, pos + kStep);
        while (pos < stepEnd && (units[pos] >= 0x80 || BlockFor(size - pos) == 0)) {
            length += Utf8LengthOf(NextCodePoint(text, pos, nullptr));
        }
    }
    return length;
}

std::size_t WriteUtf8(std::u16string_view text, char* out) {
    // The caller made room for all of it, so no step ever waits for room, and no unit takes
    // less than a byte, so the ASCII blocks fit too.
    std::size_t pos = haldor::ascii_blocks::NarrowAsciiStart(text.data(), text.size(), out);
    const std::size_t ascii = pos;
    return ascii +
           EncodeUtf8(text, pos, out + ascii, std::numeric_limits<std::size_t>::max(), nullptr);
}

std::size_t WriteUtf16(std::string_view text, char16_t* out) {
    return DecodeInto(text, out, nullptr);
}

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
        AppendDecoded(m_pending, m_out, nullptr);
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
    AppendDecoded(piece.substr(0, split), m_out, nullptr);
    m_pending.assign(piece.substr(split));
}

void Utf16Appender::Finish() {
    AppendDecoded(m_pending, m_out, nullptr);
    m_pending.clear();
}

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* multiByte, int multiByteLength,
                        WCHAR* wide, int wideLength) {
    const Page page = PageOf(codePage);
    if (page == Page::Unknown || multiByte == nullptr || multiByteLength == 0 ||
        multiByteLength < -1 || wideLength < 0 || (wide == nullptr && wideLength != 0)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    // -1 takes the text with its NUL, which converts like any other character.
    const std::size_t length = multiByteLength == -1 ? std::strlen(multiByte) + 1
                                                     : static_cast<std::size_t>(multiByteLength);
    const std::string_view source(multiByte, length);
    std::u16string converted;
    if (page == Page::Utf8) {
        bool invalid = false;
        converted = DecodeWhole(source, &invalid);
        if (invalid && (flags & MB_ERR_INVALID_CHARS) != 0) {
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
        }
    } else {
        const bool glyphs = (flags & MB_USEGLYPHCHARS) != 0;
        converted.reserve(length);
        for (char byte : source) {
            converted.push_back(CodePage437ToUnicode(static_cast<unsigned char>(byte), glyphs));
        }
    }
    return Deliver(converted, wide, wideLength);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* wide, int wideLength,
                        char* multiByte, int multiByteLength, const char* defaultChar,
                        BOOL* usedDefaultChar) {
    const Page page = PageOf(codePage);
    if (page == Page::Unknown || wide == nullptr || wideLength == 0 || wideLength < -1 ||
        multiByteLength < 0 || (multiByte == nullptr && multiByteLength != 0)) {
        return Fail(ERROR_INVALID_PARAMETER);
    }
    const std::size_t length =
        wideLength == -1 ? wcslen(wide) + 1 : static_cast<std::size_t>(wideLength);
    const std::u16string_view source(wide, length);
    bool usedDefault = false;
    std::string converted;
    if (page == Page::Utf8) {
        converted = EncodeWhole(source, &usedDefault);
        if (usedDefault && (flags & WC_ERR_INVALID_CHARS) != 0) {
            return Fail(ERROR_NO_UNICODE_TRANSLATION);
        }
    } else {
        const char fallback = defaultChar != nullptr ? *defaultChar : '?';
        converted.reserve(length);
        for (WCHAR ch : source) {
            const auto byte = UnicodeToCodePage437(ch);
            usedDefault = usedDefault || !byte;
            converted.push_back(byte ? static_cast<char>(*byte) : fallback);
        }
    }
    if (usedDefaultChar != nullptr) {
        *usedDefaultChar = usedDefault ? TRUE : FALSE;
    }
    return Deliver(converted, multiByte, multiByteLength);
}
