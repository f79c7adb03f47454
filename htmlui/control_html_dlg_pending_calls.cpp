// The least forms of dialog operations that are built later.
#include "htmlui/control_html_dlg.h"

// The request executor: no request code is known yet.
HRESULT CControlHtmlDlg::ExecuteUIEvent(CHtmlUIEvent* /*event*/) {
    return E_NOTIMPL;
}

// Only auto dialogs reclaim the foreground or close when left, and no dialog is one yet.
void CControlHtmlDlg::ReclaimForeground() {}

void CControlHtmlDlg::CloseIfDeactivated() {}
