// Code page 437, the console's OEM page, as a built-in table.
#pragma once

#include <optional>

#include "platform/base/types.h"

// The character of one byte. Bytes 0x01-0x1F are control codes unless `glyphs` asks for the
// page's pictures (smileys, card suits, arrows).
WCHAR CodePage437ToUnicode(unsigned char byte, bool glyphs);
// The byte of a character, when the page has it (control codes map to themselves).
std::optional<unsigned char> UnicodeToCodePage437(WCHAR ch);
