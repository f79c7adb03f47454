#include "dialogs/video_size_dlg.h"

#include "dialogs/native_dialog_templates.h"
#include "platform/controls/controls.h"
#include "platform/text/number_parse.h"

CVideoSizeDlg::CVideoSizeDlg(CWnd* parent) : CSkinnedPromptDlg(kVideoSizeDialogTemplate, parent) {}

BOOL CVideoSizeDlg::OnInitDialog() {
    CSkinnedPromptDlg::OnInitDialog();
    SetDlgItemInt(native_dialog_ids::kVideoWidth, static_cast<UINT>(m_width));
    SetDlgItemInt(native_dialog_ids::kVideoHeight, static_cast<UINT>(m_height));
    return TRUE;
}

void CVideoSizeDlg::TakeField(int id, int smallest, int& value) {
    CString text;
    GetDlgItemText(id, text);
    const LONG typed = ParseLong(text.GetString(), 10);
    value = typed > smallest ? static_cast<int>(typed) : smallest;
    SetDlgItemInt(id, static_cast<UINT>(value));
}

BOOL CVideoSizeDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (HIWORD(wParam) == EN_KILLFOCUS) {
        if (LOWORD(wParam) == native_dialog_ids::kVideoWidth) {
            TakeField(native_dialog_ids::kVideoWidth, kSmallestWidth, m_width);
        } else if (LOWORD(wParam) == native_dialog_ids::kVideoHeight) {
            TakeField(native_dialog_ids::kVideoHeight, kSmallestHeight, m_height);
        }
    }
    return CSkinnedPromptDlg::OnCommand(wParam, lParam);
}

void CVideoSizeDlg::OnOK() {
    const HWND focus = ::GetFocus();
    if (focus == ::GetDlgItem(m_hWnd, native_dialog_ids::kVideoWidth)) {
        TakeField(native_dialog_ids::kVideoWidth, kSmallestWidth, m_width);
    } else if (focus == ::GetDlgItem(m_hWnd, native_dialog_ids::kVideoHeight)) {
        TakeField(native_dialog_ids::kVideoHeight, kSmallestHeight, m_height);
    }
    CSkinnedPromptDlg::OnOK();
}
