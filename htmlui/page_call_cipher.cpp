// "EncryptString" and "DecryptString", and the tag they use. A page asking to encrypt must get
// either ciphertext or a failure: handing its secret back in the clear as if encrypted would let
// it store the secret unprotected.
#include "htmlui/page_call_cipher.h"

#include <iterator>
#include <string>

#include "app/main_dialog.h"
#include "common/util/fixed_length_text_setting.h"
#include "common/util/hash_with_tag.h"
#include "common/util/string_cipher.h"
#include "htmlui/page_call_functions.h"

namespace {

constexpr WCHAR kBuiltInCipherTag[] = u"Zorvic HTML dialog cipher1";
static_assert(std::size(kBuiltInCipherTag) == kHtmlDialogCipherTagLength + 1);

FixedLengthTextSetting& CipherTag() {
    static auto* setting = new FixedLengthTextSetting(kBuiltInCipherTag, true);
    return *setting;
}

HRESULT RunCipher(PageCall& call, bool encrypt) {
    return RunPageCipher(call, call.dialog.m_mainDialog, call.dialog.m_groupName,
                         GetHtmlDialogCipherTag(), encrypt);
}

}  // namespace

HRESULT RunPageCipher(const PageCallValues& call, CHaldorDlg* mainDialog, const CString& callerName,
                      const CString& tagText, bool encrypt) {
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    if (mainDialog->m_settings.m_encryption == 0) {
        return E_FAIL;
    }
    // The settings hold ASCII only, so each character is its 8-bit self.
    std::string tag;
    for (const WCHAR ch : tagText.str()) {
        tag += static_cast<char>(ch);
    }
    const CString callerPart = HashWithTag(callerName, tag.c_str());
    StringCipher cipher;
    BSTR text = const_cast<BSTR>(call.Text(0));
    BSTR out = nullptr;
    const HRESULT hr = encrypt ? cipher.Encrypt(text, callerPart.GetString(), &out)
                               : cipher.Decrypt(text, callerPart.GetString(), &out);
    if (FAILED(hr)) {
        return hr;
    }
    // Ciphertext may hold zero units: the result is the cipher's own text, whole.
    call.TakeText(out);
    return S_OK;
}

HRESULT SetHtmlDialogCipherTag(const WCHAR* tag) {
    return CipherTag().Set(tag);
}

CString GetHtmlDialogCipherTag() {
    return CipherTag().Get();
}

HRESULT EncryptString(PageCall& call) {
    return RunCipher(call, true);
}

HRESULT DecryptString(PageCall& call) {
    return RunCipher(call, false);
}
