#include "common/util/md5_text.h"

void Md5OfText(const CString& text, BYTE digest[kMd5DigestSize]) {
    Md5Context context;
    Md5Init(&context);
    for (const WCHAR unit : text.str()) {
        const BYTE bytes[2] = {static_cast<BYTE>(unit & 0xFF), static_cast<BYTE>(unit >> 8)};
        Md5Update(&context, bytes, sizeof bytes);
    }
    Md5Final(&context, digest);
}

CString Md5HexOfText(const CString& text) {
    BYTE digest[kMd5DigestSize];
    Md5OfText(text, digest);
    static constexpr char16_t kHexDigits[] = u"0123456789abcdef";
    CString hex;
    for (const BYTE byte : digest) {
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0F];
    }
    return hex;
}
