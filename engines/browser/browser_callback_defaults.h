// For hosts of a page that hear only part of what it does: a page callback whose every operation
// answers as a host that does not handle it (no functions, no calls, no windows adopted, no
// resources served, no downloads, the cursor left to the component), so that a derived callback
// overrides only what it handles. Also the hand-over of a served resource's texts.
#pragma once

#include "engines/browser/browser_component.h"
#include "platform/com/com_object.h"
#include "platform/text/cstring.h"

class CefBrowserCallbackDefaults : public ComObject<ICefBrowserCB> {
public:
    HRESULT GetFunctionNames(BSTR* /*names*/) override { return S_FALSE; }
    HRESULT OnScriptContextCreated(BSTR /*frameName*/) override { return S_OK; }
    HRESULT OnPageCall(BSTR /*name*/, VARIANT* /*arguments*/, LONG /*count*/, BSTR /*frameName*/,
                       UINT64 /*frameId*/, BSTR /*callerAddress*/, BSTR /*callerOrigin*/,
                       BSTR /*topOrigin*/, VARIANT* /*result*/) override {
        return S_FALSE;
    }
    HRESULT OnNewWindow(BSTR /*url*/, ICefBrowser* /*newBrowser*/, BSTR /*windowName*/,
                        LONG /*ignored*/, BSTR /*openerFrame*/) override {
        return S_FALSE;
    }
    HRESULT OnLoadStart(BSTR /*url*/) override { return S_OK; }
    HRESULT OnLoadEnd(BSTR /*url*/, LONG /*status*/) override { return S_OK; }
    HRESULT OnLoadError(BSTR /*url*/, LONG /*code*/, BSTR /*failedUrl*/,
                        BSTR /*errorText*/) override {
        return S_OK;
    }
    HRESULT OnAddressChange(BSTR /*url*/) override { return S_OK; }
    HRESULT OnStatusMessage(BSTR /*text*/) override { return S_OK; }
    HRESULT OnTitleChange(BSTR /*title*/) override { return S_OK; }
    HRESULT OnResourceRequest(BSTR /*url*/, BSTR* /*mimeType*/, BSTR* /*content*/) override {
        return E_FAIL;
    }
    HRESULT OnConsoleMessage(BSTR /*message*/, BSTR /*sourceUrl*/, LONG /*line*/) override {
        return S_FALSE;
    }
    HRESULT OnBeforeNavigation(BSTR /*url*/) override { return S_OK; }
    HRESULT OnKeyEvent(UINT /*message*/, WPARAM /*wParam*/, LPARAM /*lParam*/) override {
        return S_FALSE;
    }
    HRESULT OnDownloadBegin(ICefDownloadItem* /*item*/, BSTR* /*path*/, LONG* /*flag*/) override {
        return S_FALSE;
    }
    HRESULT OnDownloadUpdate(ICefDownloadItem* /*item*/, LONG /*reserved*/,
                             LONG* /*flag*/) override {
        return S_FALSE;
    }
    HRESULT OnRenderProcessGone(LONG /*status*/) override { return S_OK; }
    HRESULT OnPageUnresponsive() override { return S_OK; }
    HRESULT OnSetCursor(LONG /*ignored*/, HCURSOR /*cursor*/) override { return S_FALSE; }

protected:
    ~CefBrowserCallbackDefaults() override = default;
};

// `text` as a new BSTR that the caller takes over: S_OK or E_OUTOFMEMORY.
inline HRESULT HandOutBrowserText(const CString& text, BSTR* out) {
    BSTR copy = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    if (copy == nullptr) {
        return E_OUTOFMEMORY;
    }
    *out = copy;
    return S_OK;
}

// A served resource's MIME type and content as the out-texts of OnResourceRequest: both handed
// over, or, when one cannot be made, neither (E_OUTOFMEMORY).
inline HRESULT HandOutBrowserResource(const CString& type, const CString& body, BSTR* mimeType,
                                      BSTR* content) {
    BSTR typeOut = nullptr;
    HRESULT hr = HandOutBrowserText(type, &typeOut);
    if (SUCCEEDED(hr)) {
        hr = HandOutBrowserText(body, content);
    }
    if (FAILED(hr)) {
        SysFreeString(typeOut);
        return hr;
    }
    *mimeType = typeOut;
    return S_OK;
}
