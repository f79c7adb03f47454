#include <new>
#include <utility>

#include "app/dialog_ui_event.h"
#include "app/enable_modeless_guard.h"
#include "app/main_dialog.h"
#include "control/events/escaped_script_text.h"
#include "htmlui/control_html_dlg.h"
#include "items/video_item.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_functions.h"

namespace {

using UIEvent = CHaldorDlg::CHaldorDlgUIEvent;

// Only a page that is there hears of the clients.
void TellShellPage(CHaldorDlg& dialog, const CString& script) {
    if (dialog.m_appEventQueue.IsPageAttached()) {
        dialog.m_appEventQueue.RunPageScript(script);
    }
}

// Runs a shown modeless dialog's messages until it is hidden. A quit message ends the loop and
// is posted again for the thread's own loop.
void RunUntilHidden(CControlHtmlDlg& htmlDialog) {
    MSG msg;
    while (htmlDialog.IsWindowVisible()) {
        if (GetMessageW(&msg, nullptr, 0, 0) <= 0) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        if (!CWnd::WalkPreTranslateTree(htmlDialog.m_hWnd, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}

// The HTML dialog for the event's page, over the dialog's window; modeless windows stay disabled
// while it runs.
HRESULT OpenHtmlDialog(CHaldorDlg& dialog, const UIEvent& event) {
    CControlHtmlDlg htmlDialog;
    htmlDialog.m_pParentWnd = dialog.m_hWnd != nullptr ? &dialog : nullptr;
    htmlDialog.m_viewIndex = static_cast<INT>(event.m_number);
    htmlDialog.m_trustCeiling = event.m_trustLevel;
    if (event.m_item) {
        htmlDialog.m_attachedItems[0].Attach(event.m_item.Get());
    }
    htmlDialog.SetPage(event.m_text1, CString());
    CEnableModelessGuard modelessDisabled(dialog);
    if (event.m_value != 1) {
        htmlDialog.DoModal();
        return S_OK;
    }
    if (!htmlDialog.Create(kControlHtmlDlgTemplate, htmlDialog.m_pParentWnd)) {
        return E_FAIL;
    }
    // A modeless window loads nothing by itself; the loop below dispatches the load.
    htmlDialog.NavigateAndWait(0);
    htmlDialog.ShowWindow(SW_SHOW);
    RunUntilHidden(htmlDialog);
    htmlDialog.DestroyWindow();
    return S_OK;
}

}  // namespace

HRESULT CHaldorDlgUIEvent::Create(CHaldorDlgUIEvent** event) {
    if (event == nullptr) {
        return E_POINTER;
    }
    CHaldorDlgUIEvent* made = new (std::nothrow) CHaldorDlgUIEvent();
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    made->AddRef();
    if (made->CompletionEvent == nullptr) {
        made->Release();
        return E_OUTOFMEMORY;
    }
    if (CHaldorDlgUIEvent* previous = std::exchange(*event, made)) {
        previous->Release();
    }
    return S_OK;
}

CHaldorDlgUIEvent::~CHaldorDlgUIEvent() = default;

HRESULT CHaldorDlgUIEvent::Run() {
    return m_owner != nullptr ? m_owner->ExecuteUIEvent(this) : E_UNEXPECTED;
}

HRESULT CHaldorDlg::ExecuteUIEvent(CHaldorDlgUIEvent* event) {
    if (event == nullptr) {
        return E_POINTER;
    }
    const CString& name = event->m_text1;
    CString script;
    switch (event->Code) {
        case UIEvent::kOpenHtmlDialog:
            return OpenHtmlDialog(*this, *event);
        case UIEvent::kVirtualCameraClientAdded: {
            m_virtualCameraClients[name] = VirtualCameraClient{0, event->m_number};
            script.Format(u"OnVCamAdd('%s', %u);", EscapedScriptText(name).GetString(),
                          event->m_number);
            TellShellPage(*this, script);
            const HRESULT hr = StartClientOutput(name, event->m_outputSet, event->m_text2);
            if (FAILED(hr)) {
                // A client without an output is no client of the studio's: it is not listed.
                m_virtualCameraClients.erase(name);
                script.Format(u"OnVCamRemove('%s');", EscapedScriptText(name).GetString());
                TellShellPage(*this, script);
            }
            return hr;
        }
        case UIEvent::kVirtualCameraClientRemoved:
            if (m_virtualCameraClients.erase(name) != 0) {
                script.Format(u"OnVCamRemove('%s');", EscapedScriptText(name).GetString());
                TellShellPage(*this, script);
            }
            return StopVirtualCameraOutput(name);
        case UIEvent::kVirtualCameraClientActivated: {
            // Only a listed client is (de)activated: an event for a name the map does not hold
            // makes no entry for it.
            const auto found = m_virtualCameraClients.find(name);
            if (found != m_virtualCameraClients.end()) {
                found->second.active = event->m_value;
            }
            script.Format(u"OnVCamActivate('%s', %u, %u, '%s');",
                          EscapedScriptText(name).GetString(), static_cast<UINT>(event->m_value),
                          event->m_number, EscapedScriptText(event->m_text2).GetString());
            TellShellPage(*this, script);
            return ConfigureVirtualCameraSource(name, event->m_value);
        }
        default:
            return E_INVALIDARG;
    }
}

LRESULT CHaldorDlg::OnUIEventMessage(WPARAM /*wParam*/, LPARAM /*lParam*/) {
    m_uiEvents.RunQueuedEvents();
    return 0;
}

void CHaldorDlg::PreSubclassWindow() {
    m_uiEvents.BindWindow(m_hWnd);
    CDialog::PreSubclassWindow();
}

void CHaldorDlg::PostNcDestroy() {
    m_uiEvents.UnbindWindow();
    CDialog::PostNcDestroy();
}
