// The close protocol: pages that asked decide whether their window closes, and a closing
// dialog tells its page and its window opener and hides.
#include <cstddef>
#include <string_view>
#include <vector>

#include "common/util/text_escape.h"
#include "htmlui/control_html_dlg.h"

bool CControlHtmlDlg::TellCloseCallbackFrames(const CString& script) {
    const std::vector<CString> frames = m_closeCallbackFrames.Frames();
    for (const CString& frame : frames) {
        ExecuteScriptInFrame(script.GetString(), frame.GetString());
    }
    return !frames.empty();
}

bool CControlHtmlDlg::AskPageToClose() {
    return !m_closeWithoutAsking && TellCloseCallbackFrames(u"OnCloseRequest();");
}

void CControlHtmlDlg::RequestClose() {
    if (m_ownedDialog) {
        m_ownedDialog->RequestClose();
    }
    StopDraining();
    DetachVideoItems();
    if (IsModalLoopRunning()) {
        EndDialog(IDOK);
    } else {
        ExecuteScript(u"OnClose();");
        TellWindowOpenerOfClose();
        if (m_hWnd != nullptr) {
            ShowWindow(SW_HIDE);
        }
    }
    if (m_closeEndsProgram) {
        PostQuitMessage(0);
    }
}

HRESULT CControlHtmlDlg::ReleaseOwnedDialog() {
    if (m_ownedDialog && m_ownedDialog->IsInUse()) {
        return HRESULT_FROM_WIN32(ERROR_BUSY);
    }
    m_ownedDialog.reset();
    return S_OK;
}

HRESULT CControlHtmlDlg::ReleaseNamedWindow(const CString& name) {
    const auto found = m_namedWindows.find(name);
    if (found == m_namedWindows.end()) {
        return S_OK;
    }
    if (found->second && found->second->IsInUse()) {
        return HRESULT_FROM_WIN32(ERROR_BUSY);
    }
    m_namedWindows.erase(found);
    return S_OK;
}

void CControlHtmlDlg::TellWindowOpenerOfClose() {
    if (m_windowOpener == nullptr) {
        return;
    }
    for (const auto& [name, window] : m_windowOpener->m_namedWindows) {
        if (window.get() != this) {
            continue;
        }
        CString escaped;
        EscapeScriptString(
            escaped,
            std::u16string_view(name.GetString(), static_cast<std::size_t>(name.GetLength())));
        m_windowOpener->ExecuteScriptInFrame((u"OnCloseWindow('" + escaped + u"');").GetString(),
                                             m_windowOpenerFrame.GetString());
        return;
    }
}
