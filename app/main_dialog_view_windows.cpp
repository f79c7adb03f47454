// The windows of one view: made by the initialisation and again when views are added or
// re-made, then finished once the view's bottom panel page is there.
#include "app/haldor_dialog_templates.h"
#include "app/hosted_window_style.h"
#include "app/html_child_window.h"
#include "app/main_dialog.h"
#include "app/preview_dlg.h"
#include "common/util/debug_log.h"
#include "dialogs/props_dlg.h"
#include "htmlui/control_html_dlg.h"
#include "htmlui/wait_with_message_pump.h"
#include "platform/kernel/wait.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "scenes/video_dlg.h"

namespace {

constexpr DWORD kBottomPanelFlag = 0x1;
constexpr DWORD kPropertyPageFlag = 0x2;

// Bit 0 the bottom panel, bit 1 the item property page: from the switches, unless the view's
// entry of the "viewhtml:" map (by the view's index) says otherwise.
DWORD ViewPageFlags(DWORD optionWord, const std::map<UINT, INT>& viewHtmlPages, INT viewIndex) {
    if (const auto entry = viewHtmlPages.find(static_cast<UINT>(viewIndex));
        entry != viewHtmlPages.end()) {
        return static_cast<DWORD>(entry->second);
    }
    return ((optionWord & kOptionHtmlPanel) != 0 ? kBottomPanelFlag : 0) |
           ((optionWord & kOptionHtmlProperties) != 0 ? kPropertyPageFlag : 0);
}

// The view's bottom panel in `parent`, its page loading without a wait.
HRESULT CreateBottomPanel(CHaldorDlg& dialog, CHaldorView& view, CWnd& parent) {
    CString name;
    name.Format(u"bottompanel%u", static_cast<unsigned>(view.m_number));
    CString page;
    page.Format(u"zorvicpanel%u.html", static_cast<unsigned>(view.m_number));
    const CHaldorDlg::HtmlPageAddress resolved =
        dialog.ResolveHtmlPageUrl(name.GetString(), page.GetString());
    view.m_bottomPanelConfiguration = resolved.extraConfiguration;

    CControlHtmlDlg& panel = *view.m_htmlPanel;
    if (!CreateHtmlChildWindow(panel, parent)) {
        return E_FAIL;
    }
    panel.SetPage(resolved.address, resolved.baseAddress);
    panel.NavigateAndWait(0);
    return S_OK;
}

// Waits, bounded, for the bottom panel's page (a page that never reports its load must not keep
// the timers from starting), shows the panel and tells its page that the start is done.
void ShowBottomPanelOnceLoaded(CHaldorView& view, DWORD timeoutMs) {
    CControlHtmlDlg* panel = view.m_htmlPanel.get();
    if (panel == nullptr || panel->m_hWnd == nullptr) {
        return;
    }
    const HANDLE loaded = panel->PageLoadedEvent();
    const bool pageLoaded =
        loaded != nullptr && WaitWithMessagePump(loaded, timeoutMs) == WAIT_OBJECT_0;
    panel->ShowWindow(SW_SHOW);
    if (!pageLoaded) {
        WriteDebugLogF(u"Bottom panel %d: the page did not load within %u ms; going on\n",
                       static_cast<int>(view.m_number), static_cast<UINT>(timeoutMs));
        return;
    }
    if (panel->Browser() != nullptr) {
        // Logged, so that whoever watches a headless run sees the page told.
        const HRESULT told = panel->ExecuteScript(u"OnInitDone();");
        WriteDebugLogF(u"Bottom panel %d: OnInitDone(); (0x%08X)\n",
                       static_cast<int>(view.m_number), static_cast<UINT>(told));
    }
}

}  // namespace

HRESULT CHaldorDlg::CreateViewWindows(CHaldorView& view) {
    // The preview window reads bit 1 when it is made.
    view.m_flags = ViewPageFlags(m_optionWord, m_viewHtmlPages, view.m_number);

    CWnd* parent = this;
    if (view.m_number != 0) {
        CHaldorPreviewDlg& preview = *view.m_previewDialog;
        CWnd* container = m_hostedMode ? CWnd::FromHandle(::GetParent(m_hWnd)) : nullptr;
        if (!preview.Create(kMainDialogTemplate, container)) {
            return E_FAIL;
        }
        // The template's menu bar is the main dialog's alone: a dialog window here has none, so
        // a top-level preview dialog needs nothing taken away.
        if (m_hostedMode) {
            MakeHostedChildWindow(preview.m_hWnd, WS_POPUP | WS_CAPTION | WS_SYSMENU);
        }
        view.m_previewDialogWindow = preview.m_hWnd;
        parent = &preview;
    }
    if (!view.m_videoDlg->Create(kVideoDlgTemplate, parent)) {
        return E_FAIL;
    }
    if (!view.m_scenePanel->Create(kPropsDlgTemplate, parent)) {
        return E_FAIL;
    }
    const bool hasBottomPanel = (view.m_flags & kBottomPanelFlag) != 0;
    if (hasBottomPanel) {
        const HRESULT hr = CreateBottomPanel(*this, view, *parent);
        if (FAILED(hr)) {
            return hr;
        }
    }
    view.m_videoDlg->ShowWindow(SW_SHOW);
    // The bottom panel's page takes the scene panel's place.
    if (!hasBottomPanel) {
        view.m_scenePanel->ShowWindow(SW_SHOW);
    }
    SetUpVolumeControls(view);
    view.m_windowsCreated = 1;
    // From here on the view renders: scene changes reach its workspace, its transitions run and
    // items find it as the view that shows them. The render thread reads the flag frame by
    // frame under the render lock.
    CAutoLock renderLock(&m_renderLock);
    view.m_active = 1;
    return S_OK;
}

void CHaldorDlg::FinishViewInitialization(CHaldorView& view) {
    ShowBottomPanelOnceLoaded(view, kBottomPanelLoadTimeoutMs);
    AllowDroppedFiles(view);
}
