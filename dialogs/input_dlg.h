// CInputDlg: a caption and one text of several lines, as given and as the user leaves it.
#pragma once

#include "platform/mfc/dialog.h"
#include "platform/text/cstring.h"

class CInputDlg : public CDialog {
public:
    explicit CInputDlg(CWnd* parent = nullptr);

    CString m_title;      // the caption
    CString m_inputText;  // shown at the start; the user's text after IDOK

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
