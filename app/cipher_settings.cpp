#include "app/cipher_settings.h"

#include "app/app_config.h"
#include "app/app_config_keys.h"
#include "common/util/string_cipher.h"
#include "htmlui/page_call_cipher.h"
#include "sources/browser_source_page_calls.h"

namespace {

struct CipherParameter {
    const AppConfigKey& key;
    HRESULT (*set)(const WCHAR* value);
};

const CipherParameter kCipherParameters[] = {
    {kKeyCipherKeyPiece, SetStringCipherKeyPiece},
    {kKeyHtmlDialogCipherTag, SetHtmlDialogCipherTag},
    {kKeyBrowserSourceCipherTag, SetBrowserSourceCipherTag},
};

}  // namespace

HRESULT LoadCipherSettings(CHaldorAppXML& configuration, CString& refusedKey) {
    for (const CipherParameter& parameter : kCipherParameters) {
        CString value;
        if (configuration.Lookup(parameter.key.key, value, parameter.key.defaultValue) == 0) {
            continue;
        }
        if (const HRESULT hr = parameter.set(value.GetString()); FAILED(hr)) {
            refusedKey = parameter.key.key;
            return hr;
        }
    }
    return S_OK;
}
