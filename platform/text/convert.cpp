#include "platform/text/convert.h"

#include <cstring>

#include "platform/base/hresult.h"
#include "platform/text/code_page_437.h"
#include "platform/text/wide_chars.h"

namespace {

constexpr char16_t kReplacement = 0xFFFD;

void AppendCodePoint(std::u16string& out, char32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Decodes UTF-8; each maximal invalid subpart becomes one U+FFFD and sets *invalid.
std::u16string DecodeUtf8(std::string_view text, bool* invalid) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(lead);
            ++i;
            continue;
        }
        // Continuations needed and the allowed range of the first one (which rules out
        // overlong forms, surrogates and values above U+10FFFF).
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
        std::size_t next = i + 1;
        bool complete = needed > 0;
        for (int k = 0; k < needed; ++k, ++next) {
            const unsigned char c = next < text.size() ? static_cast<unsigned char>(text[next]) : 0;
            if (next >= text.size() || c < low || c > high) {
                complete = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
            low = 0x80;
            high = 0xBF;
        }
        if (complete) {
            AppendCodePoint(out, cp);
        } else {
            out.push_back(kReplacement);
            if (invalid != nullptr) {
                *invalid = true;
            }
        }
        i = next;
    }
    return out;
}

// Encodes UTF-16 as UTF-8; a lone surrogate becomes U+FFFD and sets *invalid.
std::string EncodeUtf8(std::u16string_view text, bool* invalid) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        char32_t cp = unit;
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            const bool pair = unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                              text[i + 1] <= 0xDFFF;
            if (pair) {
                cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) +
                     (text[i + 1] - 0xDC00);
                ++i;
            } else {
                cp = kReplacement;
                if (invalid != nullptr) {
                    *invalid = true;
                }
            }
        }
        AppendUtf8(out, cp);
    }
    return out;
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
    return EncodeUtf8(text, nullptr);
}

std::u16string Utf8ToUtf16(std::string_view text) {
    return DecodeUtf8(text, nullptr);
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
        converted = DecodeUtf8(source, &invalid);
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
        converted = EncodeUtf8(source, &usedDefault);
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
