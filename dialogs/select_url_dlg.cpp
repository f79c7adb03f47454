#include "dialogs/select_url_dlg.h"

#include "dialogs/native_dialog_templates.h"
#include "dialogs/url_history.h"
#include "platform/mfc/data_exchange.h"

CSelectUrlDlg::CSelectUrlDlg(CWnd* parent) : CSkinnedPromptDlg(kSelectUrlDialogTemplate, parent) {}

void CSelectUrlDlg::DoDataExchange(CDataExchange* dx) {
    CSkinnedPromptDlg::DoDataExchange(dx);
    DDX_Control(dx, native_dialog_ids::kUrlCombo, m_urlCombo);
}

BOOL CSelectUrlDlg::OnInitDialog() {
    CSkinnedPromptDlg::OnInitDialog();
    m_urlCombo.SetWindowText(m_url.GetString());
    // A history longer than the dialog ever writes comes only from a changed store: what lies
    // beyond that is not listed.
    m_historyList = ReadUrlHistory(m_history, kMaxUrlHistory);
    for (const CString& url : m_historyList) {
        m_urlCombo.AddString(url.GetString());
    }
    if (!m_historyList.empty()) {
        m_urlCombo.SetWindowText(m_historyList.front().GetString());
        m_urlCombo.SetEditSel(0, m_historyList.front().GetLength());
    }
    m_urlCombo.SetFocus();
    return FALSE;
}

void CSelectUrlDlg::OnOK() {
    m_urlCombo.GetWindowText(m_url);
    if (m_url.IsEmpty()) {
        return;
    }
    const CString entry = UrlHistoryEntry(m_url);
    std::vector<CString> urls{entry};
    for (const CString& url : m_historyList) {
        if (urls.size() == kMaxUrlHistory) {
            break;
        }
        if (!url.IsEmpty() && url.CompareNoCase(entry.GetString()) != 0) {
            urls.push_back(url);
        }
    }
    if (const std::optional<CString> history = WriteUrlHistory(urls)) {
        m_history = *history;
    }
    CSkinnedPromptDlg::OnOK();
}
