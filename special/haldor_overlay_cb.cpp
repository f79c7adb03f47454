#include "special/haldor_overlay_cb.h"

#include "app/serve_html_resource.h"
#include "htmlui/page_call_values.h"
#include "platform/text/cstring.h"
#include "special/haldor_overlay_layer.h"
#include "special/overlay_functions.h"

HRESULT CHaldorOverlayCB::GetFunctionNames(BSTR* names) {
    return HandOutBrowserText(CString(kOverlayFunctionNames), names);
}

HRESULT CHaldorOverlayCB::OnPageCall(BSTR name, VARIANT* arguments, LONG count, BSTR /*frameName*/,
                                     UINT64 /*frameId*/, BSTR /*callerAddress*/,
                                     BSTR /*callerOrigin*/, BSTR /*topOrigin*/, VARIANT* result) {
    if (name == nullptr) {
        return E_POINTER;
    }
    const ComPtr<CHaldorOverlayLayer> owner = m_owner.Take();
    if (!owner) {
        return E_UNEXPECTED;
    }
    return RunOverlayFunction(*owner, name, PageCallValues(arguments, count, result));
}

HRESULT CHaldorOverlayCB::OnResourceRequest(BSTR url, BSTR* mimeType, BSTR* content) {
    if (url == nullptr || mimeType == nullptr || content == nullptr) {
        return E_POINTER;
    }
    const ComPtr<CHaldorOverlayLayer> owner = m_owner.Take();
    if (!owner || owner->m_mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    CString type;
    CString body;
    const HRESULT hr =
        ServeHtmlResourceText(*owner->m_mainDialog, BstrText(url), owner->m_pageLevel, type, body);
    return FAILED(hr) ? hr : HandOutBrowserResource(type, body, mimeType, content);
}

HRESULT CHaldorOverlayCB::OnConsoleMessage(BSTR /*message*/, BSTR /*sourceUrl*/, LONG /*line*/) {
    return S_OK;
}

HRESULT CHaldorOverlayCB::OnKeyEvent(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {
    return S_OK;
}
