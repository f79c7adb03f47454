#include "htmlui/page_request_views.h"

#include "app/main_dialog.h"
#include "htmlui/cut_window_region.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_answer.h"
#include "htmlui/page_call_request.h"
#include "htmlui/page_call_request_codes.h"
#include "items/video_item.h"
#include "platform/ui/rect_math.h"
#include "scenes/haldor_view.h"
#include "scenes/video_dlg.h"

namespace {

// The view a request names: its own number, or the dialog's view when negative.
INT RequestedViewIndex(const CControlHtmlDlg& dialog, const PageCallRequest& request) {
    return request.Number2 < 0 ? dialog.m_viewIndex : request.Number2;
}

// That view, for a sources-list request, when it has its preview window.
CHaldorView* RequestedView(CControlHtmlDlg& dialog, CHaldorDlg& mainDialog,
                           const PageCallRequest& request) {
    CHaldorView* view = nullptr;
    mainDialog.GetViewRef(view, RequestedViewIndex(dialog, request));
    return view != nullptr && view->m_videoDlg != nullptr ? view : nullptr;
}

// The view a viewport request names, when this dialog hosts it.
CHaldorView* HostedView(CControlHtmlDlg& dialog, CHaldorDlg& mainDialog, INT index) {
    CHaldorView* view = nullptr;
    mainDialog.GetViewForHtmlDialog(view, index, &dialog);
    return view;
}

const CString* CutOutOf(const CControlHtmlDlg& dialog, INT index) {
    const auto found = dialog.m_viewportCutOuts.find(index);
    return found != dialog.m_viewportCutOuts.end() ? &found->second : nullptr;
}

// The view's preview window cut by `region` (nothing cut for the empty text).
void CutViewWindow(const CHaldorView& view, const CString& region) {
    CutWindowRegion(view.m_videoDlg ? view.m_videoDlg->m_hWnd : nullptr, region);
}

HRESULT SetViewportRect(CControlHtmlDlg& dialog, CHaldorDlg& mainDialog,
                        const PageCallRequest& request) {
    const INT index = RequestedViewIndex(dialog, request);
    const RECT& rect = request.Rect;
    if (haldor::ui::IsEmptyRect(rect)) {
        dialog.m_viewportRects.erase(index);
    } else {
        dialog.m_viewportRects[index] = rect;
    }
    CHaldorView* view = HostedView(dialog, mainDialog, index);
    if (view == nullptr) {
        return E_FAIL;
    }
    view->m_layoutRect = rect;
    mainDialog.LayoutView(*view);
    const CString* cutOut = CutOutOf(dialog, index);
    CutViewWindow(*view, cutOut != nullptr ? *cutOut : CString());
    return S_OK;
}

HRESULT SetViewportRegion(CControlHtmlDlg& dialog, CHaldorDlg& mainDialog,
                          const PageCallRequest& request) {
    const INT index = RequestedViewIndex(dialog, request);
    const CString region = BstrText(request.Text2);
    if (region.IsEmpty()) {
        dialog.m_viewportCutOuts.erase(index);
    } else {
        dialog.m_viewportCutOuts[index] = region;
    }
    CHaldorView* view = HostedView(dialog, mainDialog, index);
    if (view == nullptr) {
        return E_FAIL;
    }
    CutViewWindow(*view, region);
    return S_OK;
}

// Codes 22 and 23: the calling frame listens to the view's item events, or no longer; the page
// hears 1 when done, 0 without the view or the page's script context.
HRESULT ChangeViewSubscription(CControlHtmlDlg& dialog, CHaldorDlg* mainDialog,
                               const PageCallRequest& request) {
    CHaldorView* view =
        mainDialog != nullptr ? RequestedView(dialog, *mainDialog, request) : nullptr;
    const ComPtr<CZorvicScriptDllCtx> sink = dialog.CurrentScriptContext();
    bool done = false;
    if (view != nullptr && sink != nullptr) {
        if (request.Code == kSourcesListSubscribeRequest) {
            done = SUCCEEDED(view->m_eventHandlers.AddHandler(sink.Get(), request.FrameName, u""));
            if (done) {
                // A page that starts listening shows the list as it is now, not only from the
                // next change on.
                view->m_videoDlg->PostSourcesListUpdate();
                view->m_videoDlg->PostSourcesListHighlight();
                view->m_videoDlg->PostSourcesListSelect();
            }
        } else {
            view->m_eventHandlers.RemoveHandler(sink.Get(), request.FrameName, u"");
            done = true;
        }
    }
    AnswerInCallingFrame(dialog, request, NumberAnswer(request.CallId, done ? 1 : 0));
    return S_OK;
}

HRESULT RunSourcesListRequest(CControlHtmlDlg& dialog, CHaldorDlg& mainDialog,
                              const PageCallRequest& request) {
    CHaldorView* view = RequestedView(dialog, mainDialog, request);
    if (view == nullptr) {
        return E_INVALIDARG;
    }
    CVideoDlg& preview = *view->m_videoDlg;
    const CString text(request.Text2);
    switch (request.Code) {
        case kSourcesListOrderRequest:
            // The page is answered nothing; a preview without render engine keeps its scene.
            preview.RemoveItemList(text.GetString());
            if (request.Number1 != 0) {
                mainDialog.UpdateSceneConfig();
            }
            return S_OK;
        case kSourcesListHighlightRequest:
            return preview.HighlightItemById(text.GetString());
        case kSourcesListSelectRequest:
            return preview.SelectItemsByIds(text.GetString(), 1);
        default:
            preview.ShowSourceSettingsById(text.GetString(), static_cast<UINT>(request.Number1),
                                           request.Rect.left, request.Rect.top,
                                           request.CallerLevel);
            return S_OK;
    }
}

}  // namespace

HRESULT RunViewRequest(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request) {
    CHaldorDlg* mainDialog = dialog.m_mainDialog;
    if (request.Code == kSourcesListSubscribeRequest ||
        request.Code == kSourcesListUnsubscribeRequest) {
        return ChangeViewSubscription(dialog, mainDialog, request);
    }
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    switch (request.Code) {
        case kAttachViewRequest:
            return mainDialog->AttachViewToHtmlDialog(request.Number2, &dialog) ? S_OK : E_FAIL;
        case kDetachViewRequest:
            return mainDialog->DetachViewFromHtmlDialog(request.Number2, &dialog) ? S_OK : E_FAIL;
        case kPropsDialogSizeRequest: {
            CHaldorView* view = nullptr;
            if (!mainDialog->GetViewRef(view, dialog.m_viewIndex)) {
                return E_INVALIDARG;
            }
            view->m_scenePanelWidth = request.Number2;
            view->m_scenePanelHeight = request.Number3;
            mainDialog->LayoutView(*view);
            return S_OK;
        }
        case kSourcesListOrderRequest:
        case kSourcesListHighlightRequest:
        case kSourcesListSelectRequest:
        case kSourcesListShowPropsRequest:
            return RunSourcesListRequest(dialog, *mainDialog, request);
        case kSaveScenesRequest:
            return mainDialog->UpdateSceneConfig();
        case kViewportRectRequest:
            return SetViewportRect(dialog, *mainDialog, request);
        case kViewportRegionRequest:
            return SetViewportRegion(dialog, *mainDialog, request);
        default:
            return E_INVALIDARG;
    }
}
