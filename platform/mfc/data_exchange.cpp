// DDX functions over the control messages.
#include "platform/mfc/data_exchange.h"

#include <climits>
#include <string_view>

#include "platform/controls/controls.h"
#include "platform/mfc/cwnd.h"
#include "platform/text/number_parse.h"
#include "platform/ui/dialog_manager.h"

namespace {

bool IsRadioButton(HWND control) {
    WCHAR className[16] = {};
    if (GetClassNameW(control, className, 16) == 0 ||
        std::u16string_view(className) != std::u16string_view(WC_BUTTON)) {
        return false;
    }
    DWORD type = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE)) & BS_TYPEMASK;
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// The whole trimmed text as an int; false for anything else.
bool ParseInt(CString text, int& value) {
    LONGLONG parsed = 0;
    if (ParseWholeInteger(text.Trim().str(), INT_MIN, INT_MAX, &parsed) != WholeNumber::kNumber) {
        return false;
    }
    value = static_cast<int>(parsed);
    return true;
}

// The control one exchange step works on; null when there is no exchange, an earlier step failed
// or the dialog has no such control.
HWND ExchangedControl(CDataExchange* dx, int id) {
    return dx == nullptr || dx->Failed() ? nullptr : dx->PrepareCtrl(id);
}

}  // namespace

CDataExchange::CDataExchange(CWnd* dialog, BOOL saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

HWND CDataExchange::PrepareCtrl(int id) {
    HWND control = m_pDlgWnd != nullptr ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
    if (control == nullptr) {
        m_failed = true;
        return nullptr;
    }
    m_lastControl = control;
    return control;
}

void CDataExchange::Fail() {
    m_failed = true;
    if (m_lastControl != nullptr) {
        SetFocus(m_lastControl);
    }
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
    if (dx == nullptr || dx->Failed() || control.m_hWnd != nullptr) {
        return;
    }
    HWND item = dx->PrepareCtrl(id);
    if (item != nullptr && !control.SubclassWindow(item)) {
        dx->Fail();
    }
}

void DDX_Text(CDataExchange* dx, int id, CString& value) {
    HWND control = ExchangedControl(dx, id);
    if (control == nullptr) {
        return;
    }
    if (dx->m_bSaveAndValidate) {
        int length = GetWindowTextLengthW(control);
        CString text;
        if (length > 0) {
            int copied = GetWindowTextW(control, text.GetBufferSetLength(length), length + 1);
            text.ReleaseBuffer(copied);
        }
        value = text;
    } else {
        SetWindowTextW(control, value);
    }
}

void DDX_Text(CDataExchange* dx, int id, int& value) {
    if (dx == nullptr || dx->Failed()) {
        return;
    }
    if (dx->m_bSaveAndValidate) {
        CString text;
        DDX_Text(dx, id, text);
        if (dx->Failed()) {
            return;
        }
        if (!ParseInt(text, value)) {
            MessageBoxW(dx->m_pDlgWnd->m_hWnd, u"Please enter an integer.", nullptr,
                        MB_OK | MB_ICONWARNING);
            dx->Fail();
        }
    } else {
        CString text;
        text.Format(u"%d", value);
        DDX_Text(dx, id, text);
    }
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    HWND control = ExchangedControl(dx, id);
    if (control == nullptr) {
        return;
    }
    if (dx->m_bSaveAndValidate) {
        value = static_cast<int>(SendMessageW(control, BM_GETCHECK, 0, 0));
    } else {
        SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    HWND first = ExchangedControl(dx, id);
    if (first == nullptr) {
        return;
    }
    if (dx->m_bSaveAndValidate) {
        value = -1;
    }
    int index = 0;
    for (HWND control = first; control != nullptr; control = GetWindow(control, GW_HWNDNEXT)) {
        if (control != first && (GetWindowLongW(control, GWL_STYLE) & WS_GROUP)) {
            break;
        }
        if (!IsRadioButton(control)) {
            continue;
        }
        if (dx->m_bSaveAndValidate) {
            if (SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED) {
                value = index;
            }
        } else {
            SendMessageW(control, BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED, 0);
        }
        ++index;
    }
}

void DDX_Slider(CDataExchange* dx, int id, int& value) {
    HWND control = ExchangedControl(dx, id);
    if (control == nullptr) {
        return;
    }
    if (dx->m_bSaveAndValidate) {
        value = static_cast<int>(SendMessageW(control, TBM_GETPOS, 0, 0));
    } else {
        SendMessageW(control, TBM_SETPOS, TRUE, value);
    }
}
