// Reads a generated script call back the way a script engine reads a single-quoted literal, so
// tests see the value a page would receive. Test code only.
#pragma once

#include <optional>
#include <string>

#include "platform/text/cstring.h"

struct ScriptLiteralCall {
    std::u16string function;
    std::u16string text;  // the literal's value as a script engine reads it
    std::u16string rest;  // what follows the literal
};

inline int ScriptHexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    return -1;
}

// Reads `function('literal'rest` the way a script engine reads a single-quoted literal; none
// when the literal does not close or holds a character that would end the script line.
inline std::optional<ScriptLiteralCall> ReadScriptLiteralCall(const CString& script) {
    const std::u16string text(script.GetString());
    const std::size_t open = text.find(u"('");
    if (open == std::u16string::npos) {
        return std::nullopt;
    }
    ScriptLiteralCall call{text.substr(0, open), {}, {}};
    for (std::size_t i = open + 2; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\'') {
            call.rest = text.substr(i + 1);
            return call;
        }
        if (c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029) {
            return std::nullopt;
        }
        if (c != u'\\') {
            call.text += c;
            continue;
        }
        if (++i == text.size()) {
            return std::nullopt;
        }
        switch (text[i]) {
            case u'n':
                call.text += u'\n';
                break;
            case u'r':
                call.text += u'\r';
                break;
            case u'u': {
                if (i + 4 >= text.size()) {
                    return std::nullopt;
                }
                int value = 0;
                for (int k = 1; k <= 4; ++k) {
                    const int digit = ScriptHexDigit(text[i + k]);
                    if (digit < 0) {
                        return std::nullopt;
                    }
                    value = value * 16 + digit;
                }
                call.text += static_cast<char16_t>(value);
                i += 4;
                break;
            }
            default:
                call.text += text[i];
                break;
        }
    }
    return std::nullopt;
}
