#include "dialogs/text_prompt_dlg.h"

#include <utility>

#include "platform/mfc/dialog_template.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window_functions.h"

namespace {

constexpr int kFieldHeight = 14;
constexpr int kFieldGap = 4;
constexpr int kWidth = 260;

void RegisterLayout(UINT templateId, std::size_t fieldCount) {
    if (haldor::mfc::FindDialogTemplate(templateId)) {
        return;
    }
    haldor::mfc::DialogTemplate layout;
    layout.id = templateId;
    layout.style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    layout.cx = kWidth;
    int y = kFieldGap;
    for (std::size_t k = 0; k < fieldCount; ++k) {
        layout.controls.push_back({CTextPromptDlg::kFirstFieldId + static_cast<int>(k), u"Edit",
                                   u"", kFieldGap, y, kWidth - 2 * kFieldGap, kFieldHeight,
                                   WS_VISIBLE | WS_TABSTOP, 0});
        y += kFieldHeight + kFieldGap;
    }
    layout.controls.push_back(
        {IDOK, u"Button", u"OK", kWidth - 108, y, 50, kFieldHeight, WS_VISIBLE | WS_TABSTOP, 0});
    layout.controls.push_back({IDCANCEL, u"Button", u"Cancel", kWidth - 54, y, 50, kFieldHeight,
                               WS_VISIBLE | WS_TABSTOP, 0});
    layout.cy = y + kFieldHeight + kFieldGap;
    haldor::mfc::RegisterDialogTemplate(std::move(layout));
}

}  // namespace

CTextPromptDlg::CTextPromptDlg(UINT templateId, const CString& caption, std::vector<CString> fields,
                               CWnd* parent)
    : CDialog(templateId, parent), m_caption(caption), m_fields(std::move(fields)) {
    RegisterLayout(templateId, m_fields.size());
}

BOOL CTextPromptDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(m_caption.GetString());
    for (std::size_t k = 0; k < m_fields.size(); ++k) {
        SetDlgItemText(kFirstFieldId + static_cast<int>(k), m_fields[k].GetString());
    }
    return TRUE;
}

void CTextPromptDlg::OnOK() {
    for (std::size_t k = 0; k < m_fields.size(); ++k) {
        GetDlgItemText(kFirstFieldId + static_cast<int>(k), m_fields[k]);
    }
    CDialog::OnOK();
}
