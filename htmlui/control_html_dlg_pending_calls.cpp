// The least forms of what the in-game overlay answers until it is built: its windows and layers
// are refused, none exists to remove, and there is no overlay page to let go of.
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_new_window.h"
#include "htmlui/page_request_dialogs.h"

HRESULT OpenOverlayWindow(CControlHtmlDlg& /*dialog*/, const CString& /*url*/,
                          ICefBrowser* /*newBrowser*/, const CString& /*windowName*/) {
    return S_FALSE;
}

bool AddOverlayLayer(CControlHtmlDlg& /*dialog*/, int /*slot*/, const CString& /*id*/,
                     IUnknown* /*workspace*/) {
    return false;
}

bool RemoveOverlayLayer(CHaldorDlg& /*mainDialog*/, int /*slot*/, const CString& /*id*/) {
    return false;
}

void ReleaseOverlayPage(CHaldorDlg& /*mainDialog*/, int /*slot*/) {}
