// The least forms of what the dialog's request executor, its remembered placements and the
// in-game overlay answer until they are built: only the request that shows a page's popup is
// known, the overlay's windows are refused, and no placement is stored.
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_new_window.h"
#include "htmlui/html_ui_event.h"

HRESULT CControlHtmlDlg::ExecuteUIEvent(CHtmlUIEvent* event) {
    if (event->Code == kNamedPopupRequestCode) {
        return ShowNamedPopup(*this, *event);
    }
    return E_NOTIMPL;
}

HRESULT OpenOverlayWindow(CControlHtmlDlg& /*dialog*/, const CString& /*url*/,
                          ICefBrowser* /*newBrowser*/, const CString& /*windowName*/) {
    return S_FALSE;
}

void CControlHtmlDlg::CaptureTrackedPlacement() {}
