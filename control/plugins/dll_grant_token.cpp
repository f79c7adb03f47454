#include "control/plugins/dll_grant_token.h"

#include "common/util/md5_text.h"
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
    CString both = Md5HexOfText(text);
    both += Md5HexOfText(GetDllGrantTag());
    return Md5HexOfText(both);
}
