#include "app/serve_html_resource.h"

#include <string_view>

#include "app/main_dialog.h"
#include "platform/text/bstr.h"

HRESULT ServeHtmlResourceText(CHaldorDlg& mainDialog, const CString& url, UINT level,
                              CString& mimeType, CString& content) {
    constexpr std::u16string_view kPropertyPrefix = u"html:";
    content = CString();
    const std::u16string_view address(url.GetString(), static_cast<std::size_t>(url.GetLength()));
    if (address.starts_with(kPropertyPrefix)) {
        BSTR value = nullptr;
        const HRESULT hr = mainDialog.GetProperty(url.GetString(), &value, level);
        if (SUCCEEDED(hr)) {
            content = CString(value, static_cast<int>(SysStringLen(value)));
            mimeType = u"text/html";
        }
        SysFreeString(value);
        return hr;
    }
    content = mainDialog.GetHtmlContent(url);
    if (content.IsEmpty()) {
        return E_FAIL;
    }
    mimeType = u"text/html";
    return S_OK;
}
