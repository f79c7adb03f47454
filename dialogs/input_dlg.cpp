#include "dialogs/input_dlg.h"

#include "dialogs/native_dialog_templates.h"

CInputDlg::CInputDlg(CWnd* parent) : CDialog(kInputDialogTemplate, parent) {}

BOOL CInputDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_title.GetString());
    SetDlgItemText(native_dialog_ids::kInputText, m_inputText.GetString());
    return TRUE;
}

void CInputDlg::OnOK() {
    GetDlgItemText(native_dialog_ids::kInputText, m_inputText);
    CDialog::OnOK();
}
