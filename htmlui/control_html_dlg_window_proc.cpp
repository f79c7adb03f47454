// What the dialog's window hears before its message map: activation, the close protocol and
// the end of the session, each told to the page.
#include <atomic>
#include <string_view>
#include <vector>

#include "common/util/text_escape.h"
#include "htmlui/control_html_dlg.h"
#include "platform/com/safe_array.h"
#include "platform/text/bstr.h"
#include "platform/ui/window_focus.h"

namespace {

// Raised by WM_ENDSESSION in any HTML dialog and never lowered: while the session ends, a
// window closes without asking its page.
std::atomic<bool> g_sessionEnding{false};

// Hands the page process one message "ipc_send" of sub-name `subName` with one text.
void SendToPageProcess(ICefBrowser& browser, const WCHAR* subName, const CString& text) {
    SAFEARRAY* arguments = SafeArrayCreateVector(VT_BSTR, 0, 1);
    if (arguments == nullptr) {
        return;
    }
    const BstrCopy element(text);
    const LONG index = 0;
    if (element.Get() != nullptr &&
        SUCCEEDED(SafeArrayPutElement(arguments, &index, element.Get()))) {
        browser.SendProcessMessage(BstrCopy(CString(u"ipc_send")).Get(),
                                   BstrCopy(CString(subName)).Get(), arguments);
    }
    SafeArrayDestroy(arguments);
}

}  // namespace

LRESULT CControlHtmlDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ACTIVATE:
            OnActivation(LOWORD(wParam));
            break;
        case WM_CLOSE:
            // The page decides: it calls "Close" when it agrees.
            if (AskPageToClose() && !g_sessionEnding) {
                return 0;
            }
            break;
        case WM_QUERYENDSESSION: {
            CString script;
            script.Format(u"OnQueryEndSession(%lld);", static_cast<long long>(lParam));
            TellCloseCallbackFrames(script);
            return TRUE;
        }
        case WM_ENDSESSION: {
            g_sessionEnding = true;
            CString script;
            script.Format(u"OnEndSession(%llu, %lld);", static_cast<unsigned long long>(wParam),
                          static_cast<long long>(lParam));
            TellCloseCallbackFrames(script);
            break;
        }
        default:
            break;
    }
    return CCefDialog::WindowProc(message, wParam, lParam);
}

void CControlHtmlDlg::OnActivation(UINT state) {
    m_active = state != WA_INACTIVE;
    if (!m_active) {
        CloseIfDeactivated();
    }
    CString number;
    number.Format(u"%d", static_cast<int>(state));
    ExecuteScript((u"OnActivate(" + number + u");").GetString());
    if (const ComPtr<ICefBrowser> browser = Browser()) {
        SendToPageProcess(*browser.Get(), u"activate", number);
    }
}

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
