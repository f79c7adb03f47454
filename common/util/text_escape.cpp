#include "common/util/text_escape.h"

#include <climits>
#include <stdexcept>
#include <string>

#include "platform/text/convert.h"

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// The longest text a CString holds: its length is an int.
constexpr std::size_t kMaxCStringLength = INT_MAX;

// What a character becomes inside a single-quoted literal: 0 when copied, else the escape's
// second character ('u' for the \uXXXX form).
WCHAR ScriptEscapeOf(WCHAR ch) {
    switch (ch) {
        case u'\\':
            return u'\\';
        case u'\'':
            return u'\'';
        case u'\r':
            return u'r';
        case u'\n':
            return u'n';
        case 0x2028:
        case 0x2029:
            return u'u';
        default:
            return ch < 0x20 ? u'u' : 0;
    }
}

std::size_t ScriptEscapedLength(std::u16string_view text) {
    std::size_t length = text.size();
    for (WCHAR ch : text) {
        const WCHAR escape = ScriptEscapeOf(ch);
        if (escape != 0) {
            length += escape == u'u' ? 5 : 1;
        }
    }
    return length;
}

bool IsUrlSafe(unsigned char byte) {
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= 'a' && byte <= 'z')) {
        return true;
    }
    switch (byte) {
        case '!':
        case '\'':
        case '(':
        case ')':
        case '*':
        case '-':
        case '.':
        case '/':
        case ':':
        case '_':
        case '~':
            return true;
        default:
            return false;
    }
}

}  // namespace

void EscapeScriptString(CString& out, const WCHAR* text) {
    EscapeScriptString(out, text != nullptr ? std::u16string_view(text) : std::u16string_view());
}

void EscapeScriptString(CString& out, std::u16string_view text) {
    if (text.size() >= kMaxScriptEscapeLength) {
        throw std::invalid_argument("EscapeScriptString: text too long");
    }
    const std::size_t length = ScriptEscapedLength(text);
    if (length > kMaxCStringLength) {
        throw std::invalid_argument("EscapeScriptString: escaped text too long");
    }
    std::u16string escaped;
    escaped.reserve(length);
    for (WCHAR ch : text) {
        const WCHAR escape = ScriptEscapeOf(ch);
        if (escape == 0) {
            escaped.push_back(ch);
        } else if (escape != u'u') {
            escaped.push_back(u'\\');
            escaped.push_back(escape);
        } else {
            const WCHAR form[] = {u'\\',
                                  u'u',
                                  static_cast<WCHAR>(kHexDigits[(ch >> 12) & 0xF]),
                                  static_cast<WCHAR>(kHexDigits[(ch >> 8) & 0xF]),
                                  static_cast<WCHAR>(kHexDigits[(ch >> 4) & 0xF]),
                                  static_cast<WCHAR>(kHexDigits[ch & 0xF])};
            escaped.append(form, std::size(form));
        }
    }
    out = CString(std::move(escaped));
}

bool EscapeUrlText(const WCHAR* text, CString& out) {
    if (text == nullptr) {
        return false;
    }
    const std::string bytes = Utf16ToUtf8(text);
    std::size_t length = bytes.size();
    for (unsigned char byte : bytes) {
        if (!IsUrlSafe(byte)) {
            length += 2;
        }
    }
    if (length > kMaxCStringLength) {
        return false;
    }
    std::u16string escaped;
    escaped.reserve(length);
    for (unsigned char byte : bytes) {
        if (IsUrlSafe(byte)) {
            escaped.push_back(byte);
        } else {
            escaped.push_back(u'%');
            escaped.push_back(static_cast<WCHAR>(kHexDigits[byte >> 4]));
            escaped.push_back(static_cast<WCHAR>(kHexDigits[byte & 0xF]));
        }
    }
    out = CString(std::move(escaped));
    return true;
}
