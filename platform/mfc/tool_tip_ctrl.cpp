// Tooltip tools.
#include "platform/mfc/tool_tip_ctrl.h"

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
    return CWnd::CreateEx(0, TOOLTIPS_CLASS, nullptr, WS_POPUP | style, 0, 0, 0, 0,
                          parent != nullptr ? parent->m_hWnd : nullptr, nullptr);
}

TOOLINFOW CToolTipCtrl::ToolFor(CWnd* wnd, UINT_PTR id, const RECT* rect, LPCWSTR text) const {
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = wnd != nullptr ? wnd->m_hWnd : nullptr;
    if (rect == nullptr && id == 0) {
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        tool.uId = reinterpret_cast<UINT_PTR>(tool.hwnd);
    } else {
        tool.uFlags = TTF_SUBCLASS;
        tool.uId = id;
        if (rect != nullptr) {
            tool.rect = *rect;
        }
    }
    tool.lpszText = const_cast<LPWSTR>(text);
    return tool;
}

BOOL CToolTipCtrl::AddTool(CWnd* wnd, LPCWSTR text, const RECT* rect, UINT_PTR id) {
    if (wnd == nullptr) {
        return FALSE;
    }
    TOOLINFOW tool = ToolFor(wnd, id, rect, text);
    return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
}

void CToolTipCtrl::DelTool(CWnd* wnd, UINT_PTR id) {
    TOOLINFOW tool = ToolFor(wnd, id, nullptr, nullptr);
    SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void CToolTipCtrl::UpdateTipText(LPCWSTR text, CWnd* wnd, UINT_PTR id) {
    TOOLINFOW tool = ToolFor(wnd, id, nullptr, text);
    SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}
