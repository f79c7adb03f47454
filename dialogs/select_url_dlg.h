// CSelectUrlDlg: asks for the address of a live stream, offering the recently used ones. The
// history it is given and gives back is the text url_history.h describes; the address typed
// leads it, without the stream key a live-stream address carries after '+'.
#pragma once

#include <vector>

#include "dialogs/main_skinned_dlg.h"
#include "platform/mfc/combo_box.h"
#include "platform/text/cstring.h"

class CSelectUrlDlg : public CSkinnedPromptDlg {
public:
    explicit CSelectUrlDlg(CWnd* parent = nullptr);

    CString m_url;                       // shown at the start; the chosen address after IDOK
    CString m_history;                   // the history text, updated by IDOK
    std::vector<CString> m_historyList;  // read from m_history at the start
    CComboBox m_urlCombo;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    // Lists the history, the most recent address shown and selected, or else m_url.
    BOOL OnInitDialog() override;
    // An empty address keeps the dialog open.
    void OnOK() override;
};
