// The least form of what the dialog's request executor answers until it is built: no request
// code is known yet.
#include "htmlui/control_html_dlg.h"

HRESULT CControlHtmlDlg::ExecuteUIEvent(CHtmlUIEvent* /*event*/) {
    return E_NOTIMPL;
}
