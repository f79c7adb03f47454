#include "control/plugins/dll_grant_token.h"

#include <iterator>

#include "common/util/fixed_length_text_setting.h"
#include "common/util/md5_text.h"

namespace {

constexpr WCHAR kBuiltInGrantTag[] = u"Zorvic script plug-in grant 1";
static_assert(std::size(kBuiltInGrantTag) == kDllGrantTagLength + 1);

FixedLengthTextSetting& GrantTag() {
    static auto* setting = new FixedLengthTextSetting(kBuiltInGrantTag, false);
    return *setting;
}

}  // namespace

HRESULT SetDllGrantTag(const WCHAR* tag) {
    return GrantTag().Set(tag);
}

CString GetDllGrantTag() {
    return GrantTag().Get();
}

CString MakeDllGrantToken(const CString& text) {
    CString both = Md5HexOfText(text);
    both += Md5HexOfText(GetDllGrantTag());
    return Md5HexOfText(both);
}
