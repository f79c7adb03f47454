// The least forms of what the dialog's request executor, the page functions of windows, files
// and the system and the in-game overlay answer until they are built: only the requests of a
// page's popup and of the page-call bridge are known, those page functions are names the dialog
// does not handle, and the overlay's windows are refused.
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_new_window.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_call_requests.h"

HRESULT CControlHtmlDlg::ExecuteUIEvent(CHtmlUIEvent* event) {
    if (event->Code == kNamedPopupRequestCode) {
        return ShowNamedPopup(*this, *event);
    }
    return RunPageCallRequest(*this, *event);
}

HRESULT RunUnservedPageFunction(const CString& /*name*/, PageCall& /*call*/) {
    return S_FALSE;
}

HRESULT OpenOverlayWindow(CControlHtmlDlg& /*dialog*/, const CString& /*url*/,
                          ICefBrowser* /*newBrowser*/, const CString& /*windowName*/) {
    return S_FALSE;
}
