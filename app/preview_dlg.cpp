#include "app/preview_dlg.h"

#include "app/haldor_dialog_templates.h"
#include "app/main_dialog.h"
#include "platform/mfc/message_map.h"

CHaldorPreviewDlg::CHaldorPreviewDlg(CWnd* parent) : CDialog(kMainDialogTemplate, parent) {}

CHaldorPreviewDlg::~CHaldorPreviewDlg() {
    if (m_previewArea.m_hWnd != nullptr) {
        m_previewArea.DestroyWindow();
    }
}

BEGIN_MESSAGE_MAP(CHaldorPreviewDlg, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

HBRUSH CHaldorPreviewDlg::OnCtlColor(CDC* dc, CWnd* window, UINT controlType) {
    const HBRUSH base = CDialog::OnCtlColor(dc, window, controlType);
    if (m_owner == nullptr) {
        return base;
    }
    const HBRUSH skinned = m_owner->SkinCtlColor(base, dc, window, controlType);
    return controlType == CTLCOLOR_DLG ? m_owner->DialogBackgroundBrush() : skinned;
}
