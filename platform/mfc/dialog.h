// CDialog: a dialog built from a registered template (dialog_template.h), modeless with Create
// or modal with DoModal.
//
// DoModal disables the owner, shows the dialog and runs a nested message loop until EndDialog
// is called for this dialog, answering EndDialog's code. Loops nest: EndDialog of an outer
// dialog called while an inner one runs ends the outer loop only once the inner one has
// returned. Destroying a dialog whose loop is running ends that loop, and its PostNcDestroy is
// held back until DoModal has left the loop, so an object that deletes itself there is never
// used afterwards by the loop.
#pragma once

#include "platform/base/types.h"
#include "platform/mfc/cwnd.h"

class CDataExchange;

class CDialog : public CWnd {
public:
    using CWnd::Create;
    CDialog() = default;
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);

    // Builds the dialog and its controls and runs OnInitDialog. FALSE when the template is not
    // registered, a control cannot be made or OnInitDialog destroyed the dialog; PostNcDestroy
    // is not run for a dialog that failed to build, so its maker still owns the object.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // The code given to EndDialog; -1 when the dialog could not be built or was destroyed
    // without EndDialog, or when WM_QUIT arrived (it is posted again for the outer loop).
    virtual INT_PTR DoModal();
    // Ends this dialog's modal loop with `result` and hides the dialog.
    virtual void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    // Runs DoDataExchange: from the controls into the members when `saveAndValidate`, else the
    // other way. FALSE when a value could not be read (the user was told and the control has
    // the focus).
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* dx);

    // Keyboard messages of the dialog and its controls go through IsDialogMessage.
    BOOL PreTranslateMessage(MSG* msg) override;

    void MapDialogRect(RECT* rect) const;
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* control);
    // True while DoModal's loop runs for this dialog.
    bool IsModalLoopRunning() const { return m_modalLoopRunning; }

    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    // The dialog's own default behaviour, DefDlgProcW's: WM_CLOSE sends IDCANCEL, DM_GETDEFID
    // and DM_SETDEFID keep the default button.
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void AfterNcDestroy() override;
    afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    BOOL BuildFromTemplate(HWND owner);
    void RunModalLoop();

    // Set while Create or DoModal runs: PostNcDestroy waits for it to return.
    int m_holdPostNcDestroy = 0;
    bool m_postNcDestroyDeferred = false;
    bool m_continueModal = false;
    bool m_modalLoopRunning = false;
    int m_nModalResult = -1;
};
