// A modal dialog of text fields with OK and Cancel: the least form the program's small asking
// dialogs take (a caption and text, an output size, a frame time, the about box) until each has
// its own layout. Field k is the edit control kFirstFieldId + k.
#pragma once

#include <vector>

#include "platform/mfc/dialog.h"
#include "platform/text/cstring.h"

class CTextPromptDlg : public CDialog {
public:
    static constexpr int kFirstFieldId = 1000;

    // `templateId` is the dialog's own layout id, registered on first use with one edit per
    // field of `fields`, each showing its text.
    CTextPromptDlg(UINT templateId, const CString& caption, std::vector<CString> fields,
                   CWnd* parent);

    // After DoModal answered IDOK: the fields' texts as the user left them.
    const std::vector<CString>& Fields() const { return m_fields; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CString m_caption;
    std::vector<CString> m_fields;
};
