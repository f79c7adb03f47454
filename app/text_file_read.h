// Whole text files whose encoding is told by their byte-order mark, as the program's own
// configuration and the files it names are written by hand in any editor.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// Turns `count` bytes into `text`, which is emptied first, by their byte-order mark; the first
// that matches decides:
//   FF FE 00 00   UTF-32 little-endian   (checked before FF FE, which it starts with)
//   00 00 FE FF   UTF-32 big-endian
//   EF BB BF      UTF-8
//   FE FF         UTF-16 big-endian
//   FF FE         UTF-16 little-endian
//   none          the ANSI code page (UTF-8 here)
// A UTF-32 unit above U+FFFF becomes its surrogate pair; one that is no character (above
// U+10FFFF, or a surrogate) and invalid UTF-8 become U+FFFD. Trailing bytes that do not fill a
// unit are dropped. The text ends at its first NUL. No bytes, or a count of 0 or less, give empty
// text.
void DecodeTextBytes(CString& text, const BYTE* bytes, int count);

// The largest file ReadTextFile reads: 2^31 - 1 bytes.
constexpr int kMaxTextFileBytes = 0x7FFFFFFF;

// Reads the whole file as text through DecodeTextBytes. A relative name is taken below
// `baseFolder`. S_OK with `text` set (empty for an empty file); otherwise `text` is unchanged and
// the result is the open or read failure, or E_OUTOFMEMORY for a file larger than
// kMaxTextFileBytes.
HRESULT ReadTextFile(const CString& baseFolder, CString& text, const CString& fileName);
