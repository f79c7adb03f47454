// The least forms of what the dialog's request executor, its window behaviour and its remembered
// placements answer until they are built: no request code is known yet, the auto dialog's
// pointer watch does nothing and no placement is stored.
#include "htmlui/control_html_dlg.h"

HRESULT CControlHtmlDlg::ExecuteUIEvent(CHtmlUIEvent* /*event*/) {
    return E_NOTIMPL;
}

void CControlHtmlDlg::OnTimer(UINT_PTR id) {
    CCefDialog::OnTimer(id);
}

void CControlHtmlDlg::CaptureTrackedPlacement() {}
