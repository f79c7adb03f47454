// The least forms of what the dialog's request executor, its window behaviour and its remembered
// placements answer until they are built: no request code is known yet, an auto dialog neither
// watches the pointer, reclaims the foreground nor closes when left, and no placement is stored.
#include "htmlui/control_html_dlg.h"

HRESULT CControlHtmlDlg::ExecuteUIEvent(CHtmlUIEvent* /*event*/) {
    return E_NOTIMPL;
}

void CControlHtmlDlg::ReclaimForeground() {}

void CControlHtmlDlg::CloseIfDeactivated() {}

void CControlHtmlDlg::OnTimer(UINT_PTR id) {
    CCefDialog::OnTimer(id);
}

void CControlHtmlDlg::CaptureTrackedPlacement() {}
