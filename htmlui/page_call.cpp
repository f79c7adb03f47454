#include "htmlui/page_call.h"

#include <algorithm>
#include <new>

#include "control/properties/property_call.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_id.h"
#include "htmlui/page_origin.h"
#include "platform/text/number_parse.h"

UINT PageCall::TrustLevel() const {
    const UINT level = std::min(dialog.m_groupName.IsEmpty() ? kTrustFull : dialog.m_trustLevel,
                                dialog.m_trustCeiling);
    return IsProgramPageAddress(dialog, m_frameAddress) ? level : std::min(level, kTrustBrowser);
}

HRESULT PageCall::MakeRequest(INT code, ComPtr<CControlHtmlDlg::CHtmlUIEvent>& request) const {
    const HRESULT hr = CControlHtmlDlg::CHtmlUIEvent::CreateInstance(&request);
    if (FAILED(hr)) {
        return hr;
    }
    request->Code = code;
    request->CallerLevel = TrustLevel();
    request->SetFrame(m_frameName.GetString(), m_frameId);
    return S_OK;
}

HRESULT PageCall::MakeRequestWithText(INT code, LONG index,
                                      ComPtr<CControlHtmlDlg::CHtmlUIEvent>& request) const {
    if (const HRESULT hr = MakeRequest(code, request); FAILED(hr)) {
        return hr;
    }
    SetRequestText(request->Text2, Text(index));
    return S_OK;
}

HRESULT PageCall::Post(CControlHtmlDlg::CHtmlUIEvent& request) const {
    return dialog.PostUIEvent(&request);
}

HRESULT PageCall::Send(CControlHtmlDlg::CHtmlUIEvent& request) const {
    return dialog.SendUIEvent(&request);
}

HRESULT PageCall::PostAsynchronous(CControlHtmlDlg::CHtmlUIEvent& request) const {
    request.CallId = NextPageCallId();
    const HRESULT hr = Post(request);
    if (SUCCEEDED(hr)) {
        SetInteger(request.CallId);
    }
    return hr;
}

HRESULT PageCall::PostAnsweringTrue(CControlHtmlDlg::CHtmlUIEvent& request) const {
    const HRESULT hr = Post(request);
    if (SUCCEEDED(hr)) {
        SetBoolean(true);
    }
    return hr;
}

HRESULT PageCall::SendAnsweringResult(CControlHtmlDlg::CHtmlUIEvent& request) const {
    if (const HRESULT hr = Send(request); FAILED(hr)) {
        return hr;
    }
    SetInteger(request.Result);
    return S_OK;
}
