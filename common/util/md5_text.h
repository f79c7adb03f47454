// MD5 digests of wide texts, taken over their UTF-16LE bytes: the form the grant tokens and the
// cipher pass-phrase parts are derived in, so that every derivation digests a text alike.
#pragma once

#include "common/util/md5.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

void Md5OfText(const CString& text, BYTE digest[kMd5DigestSize]);
// The digest as 32 lower-case hexadecimal digits.
CString Md5HexOfText(const CString& text);
