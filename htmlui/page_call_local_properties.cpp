// The properties of the scene items a page has attached, by slot: the plain names work on the
// first slot, the names ending in "2" on the second. Items attached by a page are used at level
// 20. "lockupdate" is the slot's own: whether the page keeps the item's attach counter raised.
//
// The item is taken from its slot under the slot's lock, and its property is accessed after that
// lock is let go, on the window thread as every other item property access. Like those, the
// access holds no lock of the item: the item's own lock guards only the text last sent to its
// overlay page and is always taken last, while a property access may take the render lock.
#include "htmlui/page_call_local_properties.h"

#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_answer.h"
#include "htmlui/page_call_request.h"
#include "htmlui/page_call_request_codes.h"
#include "items/item_properties.h"
#include "items/video_item.h"
#include "platform/text/number_parse.h"

namespace {

constexpr UINT kAttachedItemLevel = 20;
constexpr const WCHAR* kLockUpdate = u"lockupdate";

HRESULT MakeRequest(PageCall& call, INT code, LONG texts, INT slot,
                    ComPtr<PageCallRequest>& request) {
    if (!call.HasTexts(texts)) {
        return E_INVALIDARG;
    }
    if (const HRESULT hr = call.MakeRequest(code, request); FAILED(hr)) {
        return hr;
    }
    SetRequestText(request->Text1, call.Text(0));
    if (texts > 1) {
        SetRequestText(request->Text2, call.Text(1));
    }
    request->Number2 = slot;
    return S_OK;
}

CAttachedItemRef& SlotOf(CControlHtmlDlg& dialog, const PageCallRequest& request) {
    return dialog.m_attachedItems[request.Number2 != 0 ? 1 : 0];
}

// Reads the property into the request's second text.
HRESULT ReadProperty(CControlHtmlDlg& dialog, PageCallRequest& request) {
    CAttachedItemRef& slot = SlotOf(dialog, request);
    CString value;
    HRESULT hr = S_OK;
    if (CString(request.Text1) == kLockUpdate) {
        value.Format(u"%d", slot.WantsActive());
    } else {
        const ComPtr<CVideoItem> item = slot.GetItem();
        if (item == nullptr) {
            return E_UNEXPECTED;
        }
        hr = AccessItemProperty(item.Get(), request.Text1, value, true, kAttachedItemLevel);
    }
    if (SUCCEEDED(hr)) {
        SetRequestText(request.Text2, value.GetString());
    }
    return hr;
}

HRESULT WriteProperty(CControlHtmlDlg& dialog, PageCallRequest& request) {
    CAttachedItemRef& slot = SlotOf(dialog, request);
    const CString name(request.Text1);
    if (name == kLockUpdate) {
        slot.SetActive(ParseLong(request.Text2, 10) != 0 ? 1 : 0);
        return S_OK;
    }
    const bool refresh = IsRefreshPropertyName(name.GetString());
    const ComPtr<CVideoItem> item = refresh ? slot.SuspendItem() : slot.GetItem();
    if (item == nullptr) {
        return E_UNEXPECTED;
    }
    CString value(request.Text2);
    const HRESULT hr =
        AccessItemProperty(item.Get(), name.GetString(), value, false, kAttachedItemLevel);
    if (refresh) {
        slot.Resume();
    } else if (name == u"remove" && SUCCEEDED(hr)) {
        slot.Detach();
    }
    return hr;
}

}  // namespace

HRESULT GetLocalProperty(PageCall& call, INT slot) {
    ComPtr<PageCallRequest> request;
    if (const HRESULT hr = MakeRequest(call, kGetLocalPropertyRequest, 1, slot, request);
        FAILED(hr)) {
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

HRESULT GetLocalPropertyAsync(PageCall& call, INT slot) {
    ComPtr<PageCallRequest> request;
    const HRESULT hr = MakeRequest(call, kGetLocalPropertyAsyncRequest, 1, slot, request);
    return FAILED(hr) ? hr : call.PostAsynchronous(*request);
}

HRESULT SetLocalProperty(PageCall& call, INT slot) {
    ComPtr<PageCallRequest> request;
    if (const HRESULT hr = MakeRequest(call, kSetLocalPropertyRequest, 2, slot, request);
        FAILED(hr)) {
        return hr;
    }
    if (const HRESULT hr = call.Send(*request); FAILED(hr)) {
        return hr;
    }
    call.SetBoolean(SUCCEEDED(request->Result));
    return S_OK;
}

HRESULT SetLocalPropertyAsync(PageCall& call, INT slot) {
    ComPtr<PageCallRequest> request;
    const HRESULT hr = MakeRequest(call, kSetLocalPropertyAsyncRequest, 2, slot, request);
    return FAILED(hr) ? hr : call.PostAsynchronous(*request);
}

HRESULT RunLocalPropertyRequest(CControlHtmlDlg& dialog, PageCallRequest& request) {
    switch (request.Code) {
        case kGetLocalPropertyRequest:
            return ReadProperty(dialog, request);
        case kGetLocalPropertyAsyncRequest: {
            const HRESULT hr = ReadProperty(dialog, request);
            AnswerInCallingFrame(
                dialog, request,
                SUCCEEDED(hr)
                    ? UrlTextAnswer(request.CallId, request.Text2 != nullptr ? request.Text2 : u"")
                    : NullAnswer(request.CallId));
            return hr;
        }
        case kSetLocalPropertyRequest:
            return WriteProperty(dialog, request);
        case kSetLocalPropertyAsyncRequest: {
            const HRESULT hr = WriteProperty(dialog, request);
            AnswerInCallingFrame(dialog, request, NumberAnswer(request.CallId, hr));
            return hr;
        }
        default:
            return E_INVALIDARG;
    }
}
