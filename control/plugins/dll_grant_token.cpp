#include "control/plugins/dll_grant_token.h"

#include "common/util/md5.h"
#include "platform/kernel/critical_section.h"

namespace {

struct GrantTagSetting {
    CCritSec lock;
    CString tag = u"Zorvic script plug-in grant 1";
};

GrantTagSetting& Setting() {
    static GrantTagSetting* setting = new GrantTagSetting;
    return *setting;
}

// The lower-case hex MD5 digest of the text's UTF-16LE bytes.
CString HexDigest(const CString& text) {
    Md5Context context;
    Md5Init(&context);
    for (const WCHAR unit : text.str()) {
        const BYTE bytes[2] = {static_cast<BYTE>(unit & 0xFF), static_cast<BYTE>(unit >> 8)};
        Md5Update(&context, bytes, sizeof bytes);
    }
    BYTE digest[kMd5DigestSize];
    Md5Final(&context, digest);
    static constexpr char16_t kHexDigits[] = u"0123456789abcdef";
    CString hex;
    for (const BYTE byte : digest) {
        hex += kHexDigits[byte >> 4];
        hex += kHexDigits[byte & 0x0F];
    }
    return hex;
}

}  // namespace

HRESULT SetDllGrantTag(const WCHAR* tag) {
    if (tag == nullptr) {
        return E_POINTER;
    }
    const CString text(tag);
    if (text.GetLength() != kDllGrantTagLength) {
        return E_INVALIDARG;
    }
    GrantTagSetting& setting = Setting();
    CAutoLock lock(&setting.lock);
    setting.tag = text;
    return S_OK;
}

CString GetDllGrantTag() {
    GrantTagSetting& setting = Setting();
    CAutoLock lock(&setting.lock);
    return setting.tag;
}

CString MakeDllGrantToken(const CString& text) {
    CString both = HexDigest(text);
    both += HexDigest(GetDllGrantTag());
    return HexDigest(both);
}
