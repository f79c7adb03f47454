// The least forms of what the page functions of windows, files and the system, the pages' popup
// menus and the in-game overlay answer until they are built: those page functions are names the
// dialog does not handle, a popup menu is dismissed at once, and the overlay's windows and layers
// are refused.
#include "htmlui/control_html_dlg.h"
#include "htmlui/html_dialog_new_window.h"
#include "htmlui/page_call_answer.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_call_request.h"
#include "htmlui/page_request_dialogs.h"
#include "htmlui/page_request_popup_menu.h"

HRESULT RunUnservedPageFunction(const CString& /*name*/, PageCall& /*call*/) {
    return S_FALSE;
}

HRESULT OpenOverlayWindow(CControlHtmlDlg& /*dialog*/, const CString& /*url*/,
                          ICefBrowser* /*newBrowser*/, const CString& /*windowName*/) {
    return S_FALSE;
}

bool AddOverlayLayer(CControlHtmlDlg& /*dialog*/, int /*slot*/, const CString& /*id*/,
                     IUnknown* /*workspace*/) {
    return false;
}

HRESULT TrackPagePopupMenu(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request) {
    AnswerInCallingFrame(dialog, request, NullAnswer(request.CallId));
    return S_OK;
}
