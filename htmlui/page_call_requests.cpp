#include "htmlui/page_call_requests.h"

#include <new>

#include "app/main_dialog.h"
#include "htmlui/html_dialog_new_window.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_answer.h"
#include "htmlui/page_call_attached_items.h"
#include "htmlui/page_call_local_properties.h"
#include "htmlui/page_call_presentation.h"
#include "htmlui/page_call_request.h"
#include "htmlui/page_call_request_codes.h"
#include "htmlui/page_call_scene_activation.h"
#include "htmlui/page_call_window_state.h"
#include "htmlui/page_request_device_dialog.h"
#include "htmlui/page_request_dialogs.h"
#include "htmlui/page_request_media.h"
#include "htmlui/page_request_popup_menu.h"
#include "htmlui/page_request_views.h"
#include "htmlui/page_request_window.h"
#include "platform/text/bstr.h"

namespace {

HRESULT RunRegisteredFunction(CControlHtmlDlg& dialog, PageCallRequest& request) {
    const CString text = request.Operation(&dialog, request.Arguments, &request);
    AnswerInCallingFrame(dialog, request, LiteralAnswer(request.CallId, text.GetString()));
    return S_OK;
}

// Reads the property into the request's second text; the dispatcher's status.
HRESULT GetAppProperty(CHaldorDlg& mainDialog, PageCallRequest& request) {
    BSTR value = nullptr;
    const HRESULT hr = mainDialog.GetProperty(request.Text1, &value, request.Number1);
    SysFreeString(request.Text2);
    request.Text2 = SUCCEEDED(hr) ? value : nullptr;
    if (FAILED(hr)) {
        SysFreeString(value);
    }
    return hr;
}

HRESULT RunAppRequest(CControlHtmlDlg& dialog, PageCallRequest& request) {
    CHaldorDlg* mainDialog = dialog.m_mainDialog;
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    switch (request.Code) {
        case kAppGetPropertyRequest:
            return GetAppProperty(*mainDialog, request);
        case kAppGetPropertyAsyncRequest: {
            const HRESULT hr = GetAppProperty(*mainDialog, request);
            AnswerInCallingFrame(
                dialog, request,
                SUCCEEDED(hr)
                    ? UrlTextAnswer(request.CallId, request.Text2 != nullptr ? request.Text2 : u"")
                    : NullAnswer(request.CallId));
            return hr;
        }
        case kAppSetPropertyRequest:
            return mainDialog->SetProperty(request.Text1, request.Text2, request.Number1);
        case kAppCallFunctionRequest:
            return mainDialog->CallFunction(request.Text1, request.Text2, request.Number1);
        case kAppSetPropertyAsyncRequest:
        case kAppCallFunctionAsyncRequest: {
            const HRESULT hr =
                request.Code == kAppSetPropertyAsyncRequest
                    ? mainDialog->SetProperty(request.Text1, request.Text2, request.Number1)
                    : mainDialog->CallFunction(request.Text1, request.Text2, request.Number1);
            AnswerInCallingFrame(dialog, request, NumberAnswer(request.CallId, hr));
            return hr;
        }
        default:
            return E_INVALIDARG;
    }
}

}  // namespace

HRESULT CControlHtmlDlg::ExecuteUIEvent(CHtmlUIEvent* event) {
    if (event == nullptr) {
        return E_POINTER;
    }
    return RunPageCallRequest(*this, *event);
}

HRESULT RunPageCallRequest(CControlHtmlDlg& dialog, PageCallRequest& request) try {
    switch (request.Code) {
        case kRegisteredFunctionRequest:
            return RunRegisteredFunction(dialog, request);
        case kGetLocalPropertyRequest:
        case kGetLocalPropertyAsyncRequest:
        case kSetLocalPropertyRequest:
        case kSetLocalPropertyAsyncRequest:
            return RunLocalPropertyRequest(dialog, request);
        case kAttachItemRequest:
        case kCallInnerRequest:
            return RunAttachedItemRequest(dialog, request);
        case kDeviceDialogRequest:
            return ShowDeviceDialog(dialog, request);
        case kAttachViewRequest:
        case kDetachViewRequest:
        case kPropsDialogSizeRequest:
        case kSourcesListOrderRequest:
        case kSourcesListHighlightRequest:
        case kSourcesListSelectRequest:
        case kSourcesListShowPropsRequest:
        case kSourcesListSubscribeRequest:
        case kSourcesListUnsubscribeRequest:
        case kSaveScenesRequest:
        case kViewportRectRequest:
        case kViewportRegionRequest:
            return RunViewRequest(dialog, request);
        case kNewDialogRequest:
        case kNewWindowRequest:
        case kCloseOwnedDialogRequest:
        case kCloseRequest:
        case kCloseNamedWindowRequest:
            return RunDialogRequest(dialog, request);
        case kNamedPopupRequestCode:
            return ShowNamedPopup(dialog, request);
        case kOffscreenConfigRequest:
        case kMoveWindowRequest:
        case kMouseDownClientRequest:
        case kResizingBorderRequest:
        case kWindowTitleRequest:
        case kSetFocusRequest:
            return RunWindowRequest(dialog, request);
        case kVideoDurationRequest:
        case kFileDialogRequest:
        case kScreenAreaRequest:
        case kEncoderCheckRequest:
            return RunMediaRequest(dialog, request);
        case kPopupMenuRequest:
            return TrackPagePopupMenu(dialog, request);
        case kGetPresPropertyRequest:
        case kSetPresPropertyRequest:
        case kItemSubscribeRequest:
        case kItemUnsubscribeRequest:
        case kLockItemsOnResetRequest:
            return RunPresentationRequest(dialog, request);
        case kSceneActivateRequest:
        case kSceneDeactivateRequest:
            return RunSceneActivationRequest(dialog, request);
        case kClipNamedWindowRequest:
            return ClipNamedWindow(dialog, request);
        case kAppGetPropertyRequest:
        case kAppGetPropertyAsyncRequest:
        case kAppSetPropertyRequest:
        case kAppSetPropertyAsyncRequest:
        case kAppCallFunctionRequest:
        case kAppCallFunctionAsyncRequest:
            return RunAppRequest(dialog, request);
        default:
            return E_INVALIDARG;
    }
} catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
}
