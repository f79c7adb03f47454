// CComboBox: a "ComboBox" control.
#pragma once

#include "platform/controls/controls.h"
#include "platform/mfc/cwnd.h"

class CComboBox : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
        return CWnd::Create(WC_COMBOBOX, u"", style, rect, parent, id);
    }

    int AddString(LPCWSTR text) { return Send(CB_ADDSTRING, 0, Text(text)); }
    int InsertString(int index, LPCWSTR text) {
        return Send(CB_INSERTSTRING, Index(index), Text(text));
    }
    int DeleteString(UINT index) { return Send(CB_DELETESTRING, index, 0); }
    void ResetContent() { SendMessage(CB_RESETCONTENT); }
    int GetCount() const { return Send(CB_GETCOUNT, 0, 0); }
    int GetCurSel() const { return Send(CB_GETCURSEL, 0, 0); }
    int SetCurSel(int index) { return Send(CB_SETCURSEL, Index(index), 0); }
    int GetLBTextLen(int index) const { return Send(CB_GETLBTEXTLEN, Index(index), 0); }
    // The item's text; empty for an index out of range.
    void GetLBText(int index, CString& text) const;
    int SetItemData(int index, DWORD_PTR data) {
        return Send(CB_SETITEMDATA, Index(index), static_cast<LPARAM>(data));
    }
    DWORD_PTR GetItemData(int index) const {
        return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, Index(index)));
    }
    int FindStringExact(int startAfter, LPCWSTR text) const {
        return Send(CB_FINDSTRINGEXACT, Index(startAfter), Text(text));
    }
    int FindString(int startAfter, LPCWSTR text) const {
        return Send(CB_FINDSTRING, Index(startAfter), Text(text));
    }
    int SelectString(int startAfter, LPCWSTR text) {
        return Send(CB_SELECTSTRING, Index(startAfter), Text(text));
    }
    BOOL SetEditSel(int start, int end) {
        return static_cast<BOOL>(SendMessage(
            CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end))));
    }
    BOOL LimitText(int maximum) {
        return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(maximum)));
    }
    void ShowDropDown(BOOL show = TRUE) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show)); }
    BOOL GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }

private:
    int Send(UINT message, WPARAM wParam, LPARAM lParam) const {
        return static_cast<int>(SendMessage(message, wParam, lParam));
    }
    static WPARAM Index(int index) { return static_cast<WPARAM>(static_cast<INT_PTR>(index)); }
    static LPARAM Text(LPCWSTR text) { return reinterpret_cast<LPARAM>(text); }
};
