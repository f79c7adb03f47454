// The window that hosts the preview of a view other than view 0: a plain dialog on the main
// dialog's template that paints in the main dialog's skin colours.
#pragma once

#include "platform/mfc/dialog.h"

class CHaldorDlg;

class CHaldorPreviewDlg : public CDialog {
public:
    // The main dialog's template; no owner until the view gives it one.
    explicit CHaldorPreviewDlg(CWnd* parent = nullptr);
    ~CHaldorPreviewDlg() override;

    // Whose skin colours and brushes the window paints with; the brushes stay the owner's.
    CHaldorDlg* m_owner = nullptr;
    // The child window part of the preview; not created here.
    CWnd m_previewArea;

protected:
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT controlType);

    DECLARE_MESSAGE_MAP()
};
