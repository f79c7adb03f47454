// Escaping texts for the two places pages meet them: single-quoted script literals and URLs.
#pragma once

#include <string_view>

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// Texts this long or longer are refused by EscapeScriptString.
constexpr std::size_t kMaxScriptEscapeLength = std::size_t{1} << 30;

// `out` becomes the text made safe inside a single-quoted script literal, with the same value
// there: a backslash becomes "\\", an apostrophe "\'", a carriage return "\r", a line feed
// "\n"; every other character below U+0020, and U+2028 and U+2029 (which end a script line),
// become "\u" and four lower-case hexadecimal digits. Everything else is copied. A null text
// gives an empty `out`.
// Throws std::invalid_argument, leaving `out` as it was, for a text of kMaxScriptEscapeLength
// characters or more, or one whose escaped form is longer than a CString can hold.
void EscapeScriptString(CString& out, const WCHAR* text);
void EscapeScriptString(CString& out, std::u16string_view text);

// Percent-escapes the UTF-8 bytes of the text (characters that are no valid UTF-16 count as
// U+FFFD): ASCII letters and digits and ! ' ( ) * - . / : _ ~ are copied, every other byte,
// the percent sign and the blank included, becomes '%' and two lower-case hexadecimal digits.
// Existing escapes are not decoded. False, with `out` unchanged, for a null text or a result
// too long for a CString.
bool EscapeUrlText(const WCHAR* text, CString& out);
