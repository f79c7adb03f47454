// A dialog that paints in the main dialog's skin colours: the URL, frame-rate and size prompts
// and the about box. The main dialog must be set before the dialog is shown.
#pragma once

#include "dialogs/button_skin.h"
#include "platform/mfc/dialog.h"

class CHaldorDlg;

class CMainSkinnedDlg : public CDialog {
public:
    CMainSkinnedDlg(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

    CHaldorDlg* m_mainDialog = nullptr;  // not owned

protected:
    // The default brush, then what the main dialog's skin gives for the control type.
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* window, UINT controlType);

    DECLARE_MESSAGE_MAP()
};

// A prompt of the main dialog's skin whose OK and Cancel buttons are skinned buttons.
class CSkinnedPromptDlg : public CMainSkinnedDlg {
public:
    using CMainSkinnedDlg::CMainSkinnedDlg;

    CButtonSkin m_okButton;
    CButtonSkin m_cancelButton;

protected:
    void DoDataExchange(CDataExchange* dx) override;
};
