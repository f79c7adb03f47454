// What pages keep with the presentation and hear of its items: the script group's presentation
// properties, the events of one item, and whether hiding the dialog lets its items go.
#include "htmlui/page_call_presentation.h"

#include "app/main_dialog.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_answer.h"
#include "htmlui/page_call_request.h"
#include "htmlui/page_call_request_codes.h"
#include "htmlui/script_dll_ctx.h"
#include "items/video_item.h"
#include "platform/text/number_parse.h"

namespace {

// The presentation properties are the script group's own store, kept by the dispatcher at 255;
// the key names the dialog's group, so a page reaches no other group's.
constexpr UINT kPresentationPropertyLevel = 255;

CString PresentationKey(const CControlHtmlDlg& dialog, const WCHAR* name) {
    CString key;
    key.Format(u"presproperty:%s:%s", dialog.m_groupName.GetString(), name);
    return key;
}

// The key ends the group at its first ':', so a group whose name holds one has no store of its
// own that a key can name: it would reach the group named by the text before that ':'.
bool HasPresentationStore(const CControlHtmlDlg& dialog) {
    return !dialog.m_groupName.IsEmpty() && dialog.m_groupName.Find(u':') < 0;
}

HRESULT ReadPresentationProperty(CControlHtmlDlg& dialog, CHaldorDlg& mainDialog,
                                 const PageCallRequest& request) {
    if (!HasPresentationStore(dialog)) {
        AnswerInCallingFrame(dialog, request, NullAnswer(request.CallId));
        return E_UNEXPECTED;
    }
    CString value;
    const HRESULT hr = mainDialog.DispatchProperty(PresentationKey(dialog, request.Text1), value,
                                                   true, kPresentationPropertyLevel);
    AnswerInCallingFrame(dialog, request,
                         SUCCEEDED(hr) ? UrlTextAnswer(request.CallId, value.GetString())
                                       : NullAnswer(request.CallId));
    return hr;
}

HRESULT WritePresentationProperty(CControlHtmlDlg& dialog, CHaldorDlg& mainDialog,
                                  const PageCallRequest& request) {
    HRESULT hr = E_UNEXPECTED;
    if (HasPresentationStore(dialog)) {
        CString value(request.Text2);
        hr = mainDialog.DispatchProperty(PresentationKey(dialog, request.Text1), value, false,
                                         kPresentationPropertyLevel);
    }
    AnswerInCallingFrame(dialog, request, NumberAnswer(request.CallId, SUCCEEDED(hr) ? 1 : 0));
    return hr;
}

HRESULT ChangeItemSubscription(CControlHtmlDlg& dialog, CHaldorDlg& mainDialog,
                               const PageCallRequest& request) {
    const ComPtr<CVideoItem> item = mainDialog.FindItemByIdString(request.Text1);
    const ComPtr<CZorvicScriptDllCtx> sink = dialog.CurrentScriptContext();
    HRESULT hr = item != nullptr && sink != nullptr ? S_OK : E_INVALIDARG;
    if (SUCCEEDED(hr)) {
        // Registering is bounded per page (another frame is another registration); past the
        // bounds the page hears 0 as for an item that is not there.
        if (request.Code == kItemSubscribeRequest) {
            hr = item->AddHandler(sink.Get(), request.FrameName, u"");
        } else {
            item->RemoveHandler(sink.Get(), request.FrameName, u"");
        }
    }
    AnswerInCallingFrame(dialog, request, NumberAnswer(request.CallId, SUCCEEDED(hr) ? 1 : 0));
    return hr;
}

HRESULT LockItemsOnReset(CControlHtmlDlg& dialog, CHaldorDlg& mainDialog,
                         const PageCallRequest& request) {
    const INT value = request.Number2;
    dialog.m_lockItemsOnReset = value != 0;
    if (value == 0 && dialog.m_resetPending) {
        dialog.DetachVideoItems();
        mainDialog.UpdateSceneConfig();
        dialog.m_resetPending = false;
    }
    AnswerInCallingFrame(dialog, request, NumberAnswer(request.CallId, value));
    return S_OK;
}

// A request of this file's, queued: the main dialog is needed, then `texts` texts.
HRESULT PostPresentationRequest(PageCall& call, INT code, LONG texts) {
    if (call.dialog.m_mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    if (!call.HasTexts(texts)) {
        return S_FALSE;
    }
    ComPtr<PageCallRequest> request;
    if (const HRESULT hr = call.MakeRequest(code, request); FAILED(hr)) {
        return hr;
    }
    SetRequestText(request->Text1, call.Text(0));
    if (texts > 1) {
        SetRequestText(request->Text2, call.Text(1));
    }
    request->Number2 = call.NumberAt(0);
    return call.PostAsynchronous(*request);
}

}  // namespace

HRESULT GetPresProperty(PageCall& call) {
    return PostPresentationRequest(call, kGetPresPropertyRequest, 1);
}

HRESULT SetPresProperty(PageCall& call) {
    return PostPresentationRequest(call, kSetPresPropertyRequest, 2);
}

HRESULT ItemSubscribeEvents(PageCall& call) {
    return PostPresentationRequest(call, kItemSubscribeRequest, 1);
}

HRESULT ItemUnsubscribeEvents(PageCall& call) {
    return PostPresentationRequest(call, kItemUnsubscribeRequest, 1);
}

HRESULT LockVideoItemsReset(PageCall& call) {
    return PostPresentationRequest(call, kLockItemsOnResetRequest, 1);
}

HRESULT RunPresentationRequest(CControlHtmlDlg& dialog, PageCallRequest& request) {
    CHaldorDlg* mainDialog = dialog.m_mainDialog;
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    switch (request.Code) {
        case kGetPresPropertyRequest:
            return ReadPresentationProperty(dialog, *mainDialog, request);
        case kSetPresPropertyRequest:
            return WritePresentationProperty(dialog, *mainDialog, request);
        case kItemSubscribeRequest:
        case kItemUnsubscribeRequest:
            return ChangeItemSubscription(dialog, *mainDialog, request);
        case kLockItemsOnResetRequest:
            return LockItemsOnReset(dialog, *mainDialog, request);
        default:
            return E_INVALIDARG;
    }
}
