// CToolTipCtrl: a tooltip control; tools are recorded, nothing is shown.
#pragma once

#include "platform/controls/controls.h"
#include "platform/mfc/cwnd.h"

class CToolTipCtrl : public CWnd {
public:
    using CWnd::Create;
    BOOL Create(CWnd* parent, DWORD style = 0);

    // A tool for `wnd`: the whole window when `rect` is null (the id is then the window), else
    // the rectangle with `id`.
    BOOL AddTool(CWnd* wnd, LPCWSTR text, const RECT* rect = nullptr, UINT_PTR id = 0);
    void DelTool(CWnd* wnd, UINT_PTR id = 0);
    void UpdateTipText(LPCWSTR text, CWnd* wnd, UINT_PTR id = 0);
    int GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
    void Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(activate)); }
    void RelayEvent(MSG* msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
    int SetMaxTipWidth(int width) {
        return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width));
    }
    void SetDelayTime(DWORD which, int milliseconds) {
        SendMessage(TTM_SETDELAYTIME, which, milliseconds);
    }
    void Pop() { SendMessage(TTM_POP); }

private:
    TOOLINFOW ToolFor(CWnd* wnd, UINT_PTR id, const RECT* rect, LPCWSTR text) const;
};
