// The part of a cipher pass phrase that a page-script interface derives from a caller's name:
// a keyless digest of the name and the interface's tag, so it is only as secret as the tag.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"

// MD5 of MD5(the text's UTF-16LE bytes) followed by MD5(the tag's 8-bit characters up to its
// zero; 16 zero bytes for no tag), as 16 characters, each one byte of the digest widened as it
// stands (a single-byte code page: a zero byte stays a NUL inside the counted text).
CString HashWithTag(const CString& text, const char* tag);
