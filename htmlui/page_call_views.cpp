// The page functions that tie a page to a view of the studio: the view's preview window hosted
// in the dialog, its viewport, its sources list and its sources' settings dialogs. Each queues
// its work to the window thread (page_request_views.h, page_request_device_dialog.h).
#include "app/main_dialog.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_call_request_codes.h"

namespace {

// A view request naming the view of the first text (-1: the dialog's own) and carrying the
// second text when `withText`.
HRESULT MakeViewRequest(PageCall& call, INT code, bool withText, PageRequestPtr& request) {
    if (const HRESULT hr = call.MakeRequest(code, request); FAILED(hr)) {
        return hr;
    }
    request->Number2 = call.NumberAt(0);
    if (withText) {
        SetRequestText(request->Text2, call.Text(1));
    }
    return S_OK;
}

HRESULT PostViewRequest(PageCall& call, INT code, LONG texts, bool exact, bool withText) {
    if (exact ? !call.HasExactTexts(texts) : !call.HasTexts(texts)) {
        return E_INVALIDARG;
    }
    PageRequestPtr request;
    if (const HRESULT hr = MakeViewRequest(call, code, withText, request); FAILED(hr)) {
        return hr;
    }
    return call.PostAnsweringTrue(*request);
}

}  // namespace

HRESULT GetViewId(PageCall& call) {
    CHaldorDlg* mainDialog = call.dialog.m_mainDialog;
    const INT index = call.dialog.m_viewIndex;
    if (mainDialog == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= mainDialog->m_views.size()) {
        return E_UNEXPECTED;
    }
    call.SetInteger(call.dialog.m_viewIndex);
    return S_OK;
}

HRESULT AttachView(PageCall& call) {
    return PostViewRequest(call, kAttachViewRequest, 1, false, false);
}

HRESULT DetachView(PageCall& call) {
    return PostViewRequest(call, kDetachViewRequest, 1, false, false);
}

HRESULT SetViewportRectangle(PageCall& call) {
    if (!call.HasExactTexts(5)) {
        return E_INVALIDARG;
    }
    PageRequestPtr request;
    if (const HRESULT hr = MakeViewRequest(call, kViewportRectRequest, false, request);
        FAILED(hr)) {
        return hr;
    }
    RECT rect{call.NumberAt(1), call.NumberAt(2), call.NumberAt(3), call.NumberAt(4)};
    call.dialog.ScalePointByZoom(rect);
    request->Rect = rect;
    return call.PostAnsweringTrue(*request);
}

HRESULT SetViewportCutOut(PageCall& call) {
    return PostViewRequest(call, kViewportRegionRequest, 2, true, true);
}

HRESULT SetPropsDialogSize(PageCall& call) {
    const LONG width = call.NumberAt(0);
    const LONG height = call.NumberAt(1);
    if (!call.HasExactTexts(2) || width <= 0 || height <= 0) {
        return E_INVALIDARG;
    }
    PageRequestPtr request;
    if (const HRESULT hr = call.MakeRequest(kPropsDialogSizeRequest, request); FAILED(hr)) {
        return hr;
    }
    request->Number2 = width;
    request->Number3 = height;
    return call.PostAnsweringTrue(*request);
}

HRESULT SourcesListOrder(PageCall& call, bool save) {
    if (!call.HasExactTexts(2)) {
        return E_INVALIDARG;
    }
    PageRequestPtr request;
    if (const HRESULT hr = MakeViewRequest(call, kSourcesListOrderRequest, true, request);
        FAILED(hr)) {
        return hr;
    }
    request->Number1 = save ? 1 : 0;
    return call.PostAnsweringTrue(*request);
}

HRESULT SourcesListSend(PageCall& call, bool select) {
    if (!call.HasExactTexts(2)) {
        return E_INVALIDARG;
    }
    PageRequestPtr request;
    if (const HRESULT hr = MakeViewRequest(
            call, select ? kSourcesListSelectRequest : kSourcesListHighlightRequest, true, request);
        FAILED(hr)) {
        return hr;
    }
    return call.SendAnsweringResult(*request);
}

HRESULT SourcesListShowProps(PageCall& call) {
    if (!call.HasTexts(2)) {
        return E_INVALIDARG;
    }
    PageRequestPtr request;
    if (const HRESULT hr = MakeViewRequest(call, kSourcesListShowPropsRequest, true, request);
        FAILED(hr)) {
        return hr;
    }
    request->Number1 = static_cast<UINT>(call.NumberAt(2));
    const LONG x = call.NumberAt(3);
    const LONG y = call.NumberAt(4);
    request->Rect = RECT{x, y, x + 1, y + 1};
    return call.PostAnsweringTrue(*request);
}

HRESULT SourcesListSubscription(PageCall& call, bool subscribe) {
    if (call.dialog.m_mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    if (!call.HasTexts(1)) {
        return S_FALSE;
    }
    PageRequestPtr request;
    if (const HRESULT hr = MakeViewRequest(
            call, subscribe ? kSourcesListSubscribeRequest : kSourcesListUnsubscribeRequest, false,
            request);
        FAILED(hr)) {
        return hr;
    }
    return call.PostAsynchronous(*request);
}

HRESULT SaveScenes(PageCall& call) {
    PageRequestPtr request;
    if (const HRESULT hr = call.MakeRequest(kSaveScenesRequest, request); FAILED(hr)) {
        return hr;
    }
    return call.PostAnsweringTrue(*request);
}

HRESULT DlgShow(PageCall& call, INT slot) {
    if (!call.HasTexts(1)) {
        return S_FALSE;
    }
    PageRequestPtr request;
    if (const HRESULT hr = call.MakeRequest(kDeviceDialogRequest, request); FAILED(hr)) {
        return hr;
    }
    SetRequestText(request->Text1, call.Text(0));
    request->Number1 = static_cast<UINT>(slot);
    const VARIANT* option = call.Argument(1);
    request->Number2 = option != nullptr && option->vt == VT_I4 ? option->lVal : 0;
    const HRESULT hr = call.Post(*request);
    if (SUCCEEDED(hr)) {
        call.SetInteger(0);
    }
    return hr;
}
