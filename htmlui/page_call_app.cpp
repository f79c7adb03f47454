// The main dialog's properties and commands, at the dialog's trust level, and the page's own
// application event.
#include "app/main_dialog.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_call_request_codes.h"
#include "htmlui/page_text_store_bounds.h"

namespace {

// A request for the main dialog's dispatchers carrying the key (or command) and the trust level;
// E_UNEXPECTED without a main dialog, E_INVALIDARG without `texts` texts.
HRESULT MakeAppRequest(PageCall& call, INT code, LONG texts,
                       ComPtr<CControlHtmlDlg::CHtmlUIEvent>& request) {
    if (call.dialog.m_mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    if (!call.HasTexts(texts)) {
        return E_INVALIDARG;
    }
    if (const HRESULT hr = call.MakeRequest(code, request); FAILED(hr)) {
        return hr;
    }
    request->Number1 = call.TrustLevel();
    SetRequestText(request->Text1, call.Text(0));
    if (texts > 1) {
        SetRequestText(request->Text2, call.Text(1));
    }
    return S_OK;
}

// A command request: the function must be a text; an argument that is not one counts as the
// empty argument.
HRESULT MakeCommandRequest(PageCall& call, INT code,
                           ComPtr<CControlHtmlDlg::CHtmlUIEvent>& request) {
    if (const HRESULT hr = MakeAppRequest(call, code, 1, request); FAILED(hr)) {
        return hr;
    }
    const WCHAR* argument = call.Text(1);
    SetRequestText(request->Text2, argument != nullptr ? argument : u"");
    return S_OK;
}

}  // namespace

HRESULT AppGetProperty(PageCall& call) {
    ComPtr<CControlHtmlDlg::CHtmlUIEvent> request;
    if (const HRESULT hr = MakeAppRequest(call, kAppGetPropertyRequest, 1, request); FAILED(hr)) {
        return hr;
    }
    if (const HRESULT hr = call.Send(*request); FAILED(hr)) {
        return hr;
    }
    if (SUCCEEDED(request->Result)) {
        call.SetText(request->Text2 != nullptr ? request->Text2 : u"");
    } else {
        call.SetNullText();
    }
    return S_OK;
}

HRESULT AppGetPropertyAsync(PageCall& call) {
    ComPtr<CControlHtmlDlg::CHtmlUIEvent> request;
    const HRESULT hr = MakeAppRequest(call, kAppGetPropertyAsyncRequest, 1, request);
    return FAILED(hr) ? hr : call.PostAsynchronous(*request);
}

HRESULT AppSetProperty(PageCall& call) {
    ComPtr<CControlHtmlDlg::CHtmlUIEvent> request;
    const HRESULT hr = MakeAppRequest(call, kAppSetPropertyRequest, 2, request);
    return FAILED(hr) ? hr : call.SendAnsweringResult(*request);
}

HRESULT AppSetPropertyAsync(PageCall& call) {
    ComPtr<CControlHtmlDlg::CHtmlUIEvent> request;
    const HRESULT hr = MakeAppRequest(call, kAppSetPropertyAsyncRequest, 2, request);
    return FAILED(hr) ? hr : call.PostAsynchronous(*request);
}

HRESULT AppCallFunction(PageCall& call) {
    ComPtr<CControlHtmlDlg::CHtmlUIEvent> request;
    const HRESULT hr = MakeCommandRequest(call, kAppCallFunctionRequest, request);
    return FAILED(hr) ? hr : call.SendAnsweringResult(*request);
}

HRESULT AppCallFunctionAsync(PageCall& call) {
    ComPtr<CControlHtmlDlg::CHtmlUIEvent> request;
    const HRESULT hr = MakeCommandRequest(call, kAppCallFunctionAsyncRequest, request);
    return FAILED(hr) ? hr : call.PostAsynchronous(*request);
}

HRESULT CallHost(PageCall& call) {
    CHaldorDlg* mainDialog = call.dialog.m_mainDialog;
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    if (!call.HasExactTexts(1) && !call.HasExactTexts(2)) {
        return E_INVALIDARG;
    }
    mainDialog->m_appEventQueue.PostAppOnEvent(u"htmlcall", call.Text(0), call.Text(1));
    call.SetBoolean(true);
    return S_OK;
}

HRESULT SetBrowserProperty(PageCall& call) {
    if (call.dialog.m_mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    if (!call.HasExactTexts(2)) {
        return E_INVALIDARG;
    }
    {
        LockedTextStore& properties = call.dialog.m_browserProperties;
        const CString key(call.Text(0));
        const CString value(call.Text(1));
        CAutoLock lock(&properties.lock);
        if (!FitsPageStoreBounds(properties.values, key, value)) {
            return kPageStoreFull;
        }
        properties.values[key] = value;
    }
    call.SetBoolean(true);
    return S_OK;
}
