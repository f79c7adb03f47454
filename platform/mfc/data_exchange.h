// Dialog data exchange: DoDataExchange moves values between a dialog's members and its controls
// with the DDX_* functions, in the direction CDataExchange gives.
//
// When a value cannot be read (text that is no number), the user is told with a message box,
// the control gets the focus and the exchange fails: the remaining DDX_* calls do nothing and
// UpdateData answers FALSE.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "platform/ui/ui_messages.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL saveAndValidate);

    // The control with `id`, made the one a failure points at; null (and the exchange fails)
    // when the dialog has none.
    HWND PrepareCtrl(int id);
    // Ends the exchange as failed, with the focus on the last prepared control.
    void Fail();
    bool Failed() const { return m_failed; }

    // TRUE: from the controls into the members.
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;

private:
    HWND m_lastControl = nullptr;
    bool m_failed = false;
};

// Binds `control` to the dialog's control `id` the first time.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, CString& value);
// Decimal text; blanks around the number are allowed.
void DDX_Text(CDataExchange* dx, int id, int& value);
// A check box: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
void DDX_Check(CDataExchange* dx, int id, int& value);
// A group of radio buttons starting at `id` and running to the next WS_GROUP control: the index
// of the checked one, -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// A trackbar's position.
void DDX_Slider(CDataExchange* dx, int id, int& value);
