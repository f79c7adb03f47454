// CVideoSizeDlg: asks for the output's width and height. A field that loses the focus is read
// and shown again, raised to the smallest size the output takes.
#pragma once

#include "dialogs/main_skinned_dlg.h"

class CVideoSizeDlg : public CSkinnedPromptDlg {
public:
    static constexpr int kSmallestWidth = 80;
    static constexpr int kSmallestHeight = 60;

    explicit CVideoSizeDlg(CWnd* parent = nullptr);

    int m_width = kSmallestWidth;
    int m_height = kSmallestHeight;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // Also takes the field that still has the focus, which has not lost it yet.
    void OnOK() override;

private:
    // Reads the field into `value`, at least `smallest`, and shows it again.
    void TakeField(int id, int smallest, int& value);
};
