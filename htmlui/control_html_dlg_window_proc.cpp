// What the dialog's window hears before its message map: activation, told to the page.
#include "htmlui/control_html_dlg.h"
#include "platform/com/safe_array.h"
#include "platform/text/bstr.h"
#include "platform/ui/window_focus.h"

namespace {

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
    if (message == WM_ACTIVATE) {
        OnActivation(LOWORD(wParam));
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
