#include "htmlui/page_call.h"

#include <algorithm>
#include <new>

#include "control/properties/property_call.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_id.h"
#include "htmlui/page_origin.h"
#include "platform/text/number_parse.h"

const VARIANT* PageCall::Argument(LONG index) const {
    return index >= 0 && index < m_count ? &m_arguments[index] : nullptr;
}

const WCHAR* PageCall::Text(LONG index) const {
    const VARIANT* argument = Argument(index);
    return argument != nullptr && argument->vt == VT_BSTR ? argument->bstrVal : nullptr;
}

bool PageCall::HasTexts(LONG count) const {
    if (m_count < count) {
        return false;
    }
    for (LONG index = 0; index < count; ++index) {
        if (Text(index) == nullptr) {
            return false;
        }
    }
    return true;
}

LONG PageCall::NumberAt(LONG index) const {
    return ParseLong(Text(index), 10);
}

LONG PageCall::TextOrIntegerAt(LONG index, LONG otherwise) const {
    if (Text(index) != nullptr) {
        return NumberAt(index);
    }
    const VARIANT* argument = Argument(index);
    return argument != nullptr && argument->vt == VT_I4 ? argument->lVal : otherwise;
}

void PageCall::SetText(const WCHAR* text) const {
    BSTR copy = nullptr;
    SetRequestText(copy, text);
    TakeText(copy);
}

void PageCall::TakeText(BSTR text) const {
    VariantClear(m_result);
    m_result->vt = VT_BSTR;
    m_result->bstrVal = text;
}

void PageCall::SetNullText() const {
    SetText(nullptr);
}

void PageCall::SetInteger(LONG value) const {
    VariantClear(m_result);
    m_result->vt = VT_I4;
    m_result->lVal = value;
}

void PageCall::SetBoolean(bool value) const {
    VariantClear(m_result);
    m_result->vt = VT_BOOL;
    m_result->boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
}

void PageCall::SetNull() const {
    VariantClear(m_result);
    m_result->vt = VT_NULL;
}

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

void SetRequestText(BSTR& slot, const WCHAR* text) {
    BSTR copy = nullptr;
    if (text != nullptr) {
        copy = SysAllocString(text);
        if (copy == nullptr) {
            throw std::bad_alloc();
        }
    }
    SysFreeString(slot);
    slot = copy;
}
