#include "htmlui/page_request_dialogs.h"

#include <algorithm>
#include <memory>
#include <new>

#include "app/main_dialog.h"
#include "common/util/text_split.h"
#include "control/automation/duplication_context.h"
#include "htmlui/apply_html_window_params.h"
#include "htmlui/html_dialog_template.h"
#include "htmlui/html_dialog_window_flags.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/html_window_params.h"
#include "htmlui/modal_frame.h"
#include "htmlui/page_call_answer.h"
#include "htmlui/page_call_request.h"
#include "htmlui/page_call_request_codes.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

// How long an auto dialog's creation waits for its page before it shows.
constexpr DWORD kAutoDialogLoadWaitMs = 1000;

bool StartsWith(const CString& text, const WCHAR* prefix) {
    return text.Find(prefix) == 0;
}

// "OnDialogResult("<result>");" with the result as a literal of the same value.
CString DialogResultScript(const CString& result) {
    return u"OnDialogResult(" + QuotedScriptText(result.GetString(), u'"') + u");";
}

// An auto dialog stays up while its window shows: the window thread's messages are served
// meanwhile, the child counting as in use so that no request deletes it under this loop.
void PumpWhileVisible(CControlHtmlDlg& child) {
    const CControlHtmlDlg::DispatchingScope pumping(child);
    MSG message;
    while (::IsWindowVisible(child.m_hWnd)) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0) {
            if (got == 0) {
                // The quit belongs to the loop outside this one.
                PostQuitMessage(static_cast<int>(message.wParam));
            }
            return;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Code 25: a child dialog, modal or an auto dialog, and its result told to the calling frame.
HRESULT OpenChildDialog(CControlHtmlDlg& dialog, PageCallRequest& request) {
    if (const HRESULT hr = dialog.ReleaseOwnedDialog(); FAILED(hr)) {
        return hr;
    }
    const bool automatic = request.Number1 != 0;
    CHaldorDlg* mainDialog = dialog.m_mainDialog;
    dialog.m_ownedDialog.reset(new (std::nothrow) CControlHtmlDlg(dialog.ViewUiTarget()));
    if (!dialog.m_ownedDialog) {
        return E_OUTOFMEMORY;
    }
    CControlHtmlDlg& child = *dialog.m_ownedDialog;
    child.m_mainDialog = mainDialog;
    child.m_viewIndex = dialog.m_viewIndex;
    child.m_opener = &dialog;
    child.m_openerRequest = &request;
    child.m_attachedItems[0].Attach(dialog.m_attachedItems[0].GetItem().Get());
    // A page cannot raise its powers by opening another.
    child.TakeTrustFrom(dialog, request.CallerLevel);
    child.m_initialSize =
        SIZE{request.Rect.right - request.Rect.left, request.Rect.bottom - request.Rect.top};
    child.m_title = BstrText(request.Text3);
    child.m_mode = static_cast<DWORD>(request.Number2);
    child.SetExtraConfiguration(BstrText(request.Text4));
    if (automatic) {
        child.m_isAutoDialog = TRUE;
        child.m_pinned = true;
        if (child.Create(kControlHtmlDlgTemplate, &dialog)) {
            child.SetPage(BstrText(request.Text1), BstrText(request.Text2));
            child.NavigateAndWait(kAutoDialogLoadWaitMs);
            child.ShowWindow(SW_SHOW);
            PumpWhileVisible(child);
        }
    } else {
        child.SetPage(BstrText(request.Text1), BstrText(request.Text2));
        const ModalFrame frame(dialog);
        child.DoModal();
    }
    child.DetachVideoItems();
    FinishModalLoop(dialog);
    AnswerInCallingFrame(dialog, request, DialogResultScript(child.DialogResult()));
    return S_OK;
}

// Code 27 for "layer_" and "layerm_" names: a layer of the in-game overlay. 0 and the answer 1
// when added, else 1 and the answer 0.
HRESULT OpenOverlayLayer(CControlHtmlDlg& dialog, PageCallRequest& request, const CString& name) {
    bool added = false;
    ComPtr<CDuplicationCtx> workspace;
    if (dialog.m_mainDialog != nullptr && SUCCEEDED(dialog.m_mainDialog->CreateExternalWorkspace(
                                              workspace.GetAddressOf(), BstrText(request.Text3)))) {
        CString kind;
        CString id;
        SplitAtChar(kind, id, name.GetString(), u'_');
        added = !id.IsEmpty() &&
                AddOverlayLayer(dialog, kind == u"layerm" ? 1 : 0, id, workspace.Get());
    }
    AnswerInCallingFrame(dialog, request, NumberAnswer(request.CallId, added ? 1 : 0));
    return added ? S_OK : S_FALSE;
}

// Code 27 for other names: a window of this dialog (none for "texture_" names) that shows the
// picture the description names. 0 and the answer '<window handle>' ('1' without a window) when
// made; else 1 and the answer 0.
HRESULT OpenNamedWindow(CControlHtmlDlg& dialog, PageCallRequest& request, const CString& name) {
    const auto refuse = [&dialog, &request](HRESULT hr) {
        AnswerInCallingFrame(dialog, request, NumberAnswer(request.CallId, 0));
        return hr;
    };
    if (name.IsEmpty()) {
        return refuse(S_FALSE);
    }
    if (const HRESULT hr = dialog.ReleaseNamedWindow(name); FAILED(hr)) {
        return refuse(hr);
    }
    std::unique_ptr<CControlHtmlDlg> window(new (std::nothrow) CControlHtmlDlg(&dialog));
    if (!window || dialog.m_mainDialog == nullptr) {
        return refuse(S_FALSE);
    }
    CHtmlWindowParams params;
    ParseHtmlWindowParams(params, BstrText(request.Text1).GetString());
    ApplyHtmlWindowParams(*window, params);
    window->m_mainDialog = dialog.m_mainDialog;
    window->m_viewIndex = dialog.m_viewIndex;
    // A page cannot raise its powers by opening a window.
    window->TakeTrustFrom(dialog, request.CallerLevel);
    window->m_windowName = name;
    window->m_isAutoDialog = FALSE;
    window->m_mode = static_cast<DWORD>(params.flags) | kHtmlDialogChildWindowFlag;
    const bool texture = StartsWith(name, u"texture_");
    if (!texture && !window->Create(kControlHtmlDlgTemplate, &dialog)) {
        return refuse(S_FALSE);
    }
    CString description = BstrText(request.Text3);
    if (!texture) {
        description.AppendFormat(u"&hwnd:%I64d",
                                 static_cast<INT64>(reinterpret_cast<INT_PTR>(window->m_hWnd)));
    }
    ComPtr<CDuplicationCtx> workspace;
    if (FAILED(
            dialog.m_mainDialog->CreateExternalWorkspace(workspace.GetAddressOf(), description))) {
        return refuse(S_FALSE);
    }
    window->m_externalWorkspace = workspace.Get();
    INT64 handle = 1;
    if (!texture) {
        handle = static_cast<INT64>(reinterpret_cast<INT_PTR>(window->m_hWnd));
        ::SetWindowPos(window->m_hWnd, HWND_TOP, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        window->ShowWindow(params.showCommand);
    }
    dialog.m_namedWindows[name] = std::move(window);
    CString answer;
    answer.Format(u"%I64d", handle);
    AnswerInCallingFrame(dialog, request, LiteralAnswer(request.CallId, answer.GetString()));
    return S_OK;
}

HRESULT OpenWindow(CControlHtmlDlg& dialog, PageCallRequest& request) {
    const CString name = BstrText(request.Text2);
    if (name == u"overlay" || name == u"overlaym") {
        AnswerInCallingFrame(dialog, request, LiteralAnswer(request.CallId, u"not_supported"));
        return E_INVALIDARG;
    }
    if (StartsWith(name, u"layer_") || StartsWith(name, u"layerm_")) {
        return OpenOverlayLayer(dialog, request, name);
    }
    return OpenNamedWindow(dialog, request, name);
}

// Code 30: the window goes; one in use is only closed now, and goes when it is replaced or this
// dialog goes.
HRESULT CloseNamedWindow(CControlHtmlDlg& dialog, const PageCallRequest& request) {
    const CString name = BstrText(request.Text2);
    const HRESULT hr = dialog.ReleaseNamedWindow(name);
    if (FAILED(hr)) {
        dialog.m_namedWindows[name]->RequestClose();
    }
    return hr;
}

}  // namespace

HRESULT RunDialogRequest(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request) {
    switch (request.Code) {
        case kNewDialogRequest:
            return OpenChildDialog(dialog, request);
        case kNewWindowRequest:
            return OpenWindow(dialog, request);
        case kCloseOwnedDialogRequest:
            if (dialog.m_ownedDialog) {
                dialog.m_ownedDialog->RequestClose();
            }
            return S_OK;
        case kCloseRequest:
            dialog.RequestClose();
            return S_OK;
        case kCloseNamedWindowRequest:
            return CloseNamedWindow(dialog, request);
        default:
            return E_INVALIDARG;
    }
}
