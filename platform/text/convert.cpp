#include "platform/text/convert.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/base/hresult.h"
#include "platform/text/code_page_437.h"
#include "platform/text/wide_chars.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// ASCII is tested and copied this many units at a time; the fixed-size loops over local copies
// below compile to vector code. Short blocks serve short texts (names, values) and the ASCII
// between other characters.
constexpr std::size_t kBlock = 32;
constexpr std::size_t kShortBlock = 8;
// Converted text is handed to a std::string in pieces of this size, so it is written once.
constexpr std::size_t kChunk = 4096;

// Copies a block of ASCII units as bytes and gives true; gives false, writing nothing, when one of
// them is not ASCII.
template <std::size_t kSize>
bool NarrowAsciiBlock(const char16_t* in, char* out) {
    char16_t units[kSize];
    std::memcpy(units, in, sizeof units);
    char16_t any = 0;
    for (std::size_t k = 0; k < kSize; ++k) {
        any |= units[k];
    }
    if (any >= 0x80) {
        return false;
    }
    char bytes[kSize];
    for (std::size_t k = 0; k < kSize; ++k) {
        bytes[k] = static_cast<char>(units[k]);
    }
    std::memcpy(out, bytes, sizeof bytes);
    return true;
}

// The same from a block of bytes to units.
template <std::size_t kSize>
bool WidenAsciiBlock(const char* in, char16_t* out) {
    unsigned char bytes[kSize];
    std::memcpy(bytes, in, sizeof bytes);
    unsigned char any = 0;
    for (std::size_t k = 0; k < kSize; ++k) {
        any |= bytes[k];
    }
    if (any >= 0x80) {
        return false;
    }
    char16_t units[kSize];
    for (std::size_t k = 0; k < kSize; ++k) {
        units[k] = bytes[k];
    }
    std::memcpy(out, units, sizeof units);
    return true;
}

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

// Encodes UTF-16 from text[pos] on into `out`, which has room for `room` bytes, until the text
// ends or the next group of units might not fit. Gives the bytes written; `pos` moves past the
// units encoded. A group is an ASCII block, or the characters that start in the next kBlock
// units (at most 4 bytes per unit): short ASCII blocks among them are copied whole, the other
// characters one by one, kShortBlock units before the next try.
std::size_t EncodeUtf8(std::u16string_view text, std::size_t& pos, char* out, std::size_t room,
                       bool* invalid) {
    const std::size_t size = text.size();
    std::size_t written = 0;
    while (pos < size && room - written >= 4 * kBlock) {
        if (size - pos >= kBlock && NarrowAsciiBlock<kBlock>(text.data() + pos, out + written)) {
            pos += kBlock;
            written += kBlock;
            continue;
        }
        const std::size_t groupEnd = std::min(size, pos + kBlock);
        while (pos < groupEnd) {
            if (size - pos >= kShortBlock &&
                NarrowAsciiBlock<kShortBlock>(text.data() + pos, out + written)) {
                pos += kShortBlock;
                written += kShortBlock;
                continue;
            }
            const std::size_t stepEnd = std::min(groupEnd, pos + kShortBlock);
            while (pos < stepEnd) {
                if (text[pos] < 0x80) {
                    out[written++] = static_cast<char>(text[pos++]);
                } else {
                    written += PutUtf8(NextCodePoint(text, pos, invalid), out + written);
                }
            }
        }
    }
    return written;
}

void AppendEncoded(std::u16string_view text, std::string& out, bool* invalid) {
    char chunk[kChunk];
    std::size_t pos = 0;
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

// Decodes UTF-8 as EncodeUtf8 encodes: into `out` with room for `room` units, group by group.
// The characters that start in kBlock bytes give at most kBlock + 1 units.
std::size_t DecodeUtf8(std::string_view text, std::size_t& pos, char16_t* out, std::size_t room,
                       bool* invalid) {
    const std::size_t size = text.size();
    std::size_t written = 0;
    while (pos < size && room - written >= 2 * kBlock) {
        if (size - pos >= kBlock && WidenAsciiBlock<kBlock>(text.data() + pos, out + written)) {
            pos += kBlock;
            written += kBlock;
            continue;
        }
        const std::size_t groupEnd = std::min(size, pos + kBlock);
        while (pos < groupEnd) {
            if (size - pos >= kShortBlock &&
                WidenAsciiBlock<kShortBlock>(text.data() + pos, out + written)) {
                pos += kShortBlock;
                written += kShortBlock;
                continue;
            }
            const std::size_t stepEnd = std::min(groupEnd, pos + kShortBlock);
            while (pos < stepEnd) {
                if (static_cast<unsigned char>(text[pos]) < 0x80) {
                    out[written++] = static_cast<unsigned char>(text[pos++]);
                } else {
                    written += DecodeCharacter(text, pos, out + written, invalid);
                }
            }
        }
    }
    return written;
}

void AppendDecoded(std::string_view text, std::u16string& out, bool* invalid) {
    char16_t chunk[kChunk];
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t written = DecodeUtf8(text, pos, chunk, kChunk, invalid);
        out.append(chunk, written);
    }
}

std::u16string DecodeWhole(std::string_view text, bool* invalid) {
    // No character takes more units in UTF-16 than bytes in UTF-8 (an invalid byte becomes at
    // most one U+FFFD), so the text is decoded straight into the result, which has room for all.
    std::u16string out(text.size(), u'\0');
    std::size_t pos = 0;
    out.resize(DecodeUtf8(text, pos, out.data(), std::numeric_limits<std::size_t>::max(), invalid));
    return out;
}

std::string EncodeWhole(std::u16string_view text, bool* invalid) {
    std::string out;
    out.reserve(text.size());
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
    std::size_t length = 0;
    std::size_t pos = 0;
    char ascii[kBlock];
    while (pos < text.size()) {
        if (text.size() - pos >= kBlock && NarrowAsciiBlock<kBlock>(text.data() + pos, ascii)) {
            pos += kBlock;
            length += kBlock;
            continue;
        }
        const std::size_t groupEnd = std::min(text.size(), pos + kBlock);
        while (pos < groupEnd) {
            length += Utf8LengthOf(NextCodePoint(text, pos, nullptr));
        }
    }
    return length;
}

std::size_t WriteUtf8(std::u16string_view text, char* out) {
    std::size_t pos = 0;
    // The caller made room for all of it, so no group ever waits for room.
    return EncodeUtf8(text, pos, out, std::numeric_limits<std::size_t>::max(), nullptr);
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
