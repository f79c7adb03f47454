// How a CWnd routes a message: through its message map, with commands and notifications
// offered to the control that sent them first, and the default handlers.
#include "platform/mfc/message_map.h"
#include "platform/mfc/thread_state.h"
#include "platform/mfc/top_level_window.h"
#include "platform/ui/dialog_manager.h"

using haldor::mfc::MessageCall;

namespace {

bool IsCtlColorMessage(UINT message) {
    return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC;
}

}  // namespace

namespace haldor::mfc {

HWND TopLevelOf(HWND hwnd) {
    // The window table has no cycles; the bound only guards against a broken one.
    for (int depth = 0; hwnd != nullptr && depth < 1000; ++depth) {
        HWND up = ::GetParent(hwnd);
        if (up == nullptr) {
            return hwnd;
        }
        hwnd = up;
    }
    return hwnd;
}

}  // namespace haldor::mfc

// The default entries every window has: control colours, owner draw and scrolling are offered
// to the control's object before the default procedure sees them.
BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
ON_WM_CTLCOLOR()
ON_WM_DRAWITEM()
ON_WM_MEASUREITEM()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
END_MESSAGE_MAP()

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *result = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        LRESULT answer = 0;
        if (lParam != 0 && OnNotify(wParam, lParam, &answer)) {
            *result = answer;
            return TRUE;
        }
        return FALSE;
    }
    MessageCall call;
    call.message = IsCtlColorMessage(message) ? WM_CTLCOLOR : message;
    call.sourceMessage = message;
    call.wParam = wParam;
    call.lParam = lParam;
    if (!DispatchToMap(call)) {
        return FALSE;
    }
    *result = call.result;
    return TRUE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    auto control = reinterpret_cast<HWND>(lParam);
    if (control != nullptr) {
        CWnd* child = FromHandlePermanent(control);
        if (child != nullptr && child->OnChildNotify(WM_COMMAND, wParam, lParam, nullptr)) {
            return TRUE;
        }
    }
    // Menu items and accelerators are both plain commands.
    int code = control != nullptr ? HIWORD(wParam) : 0;
    return OnCmdMsg(LOWORD(wParam), code, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const NMHDR* header = haldor::mfc::map::HeaderOf(lParam);
    if (header == nullptr) {
        return FALSE;
    }
    CWnd* child = FromHandlePermanent(header->hwndFrom);
    if (child != nullptr && child->OnChildNotify(WM_NOTIFY, wParam, lParam, result)) {
        return TRUE;
    }
    MessageCall call;
    call.message = WM_NOTIFY;
    call.sourceMessage = WM_NOTIFY;
    call.wParam = wParam;
    call.lParam = lParam;
    call.id = static_cast<UINT>(header->idFrom);
    call.code = header->code;
    if (!DispatchToMap(call)) {
        return FALSE;
    }
    *result = call.result;
    return TRUE;
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return ReflectChildNotify(message, wParam, lParam, result);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    MessageCall call;
    call.sourceMessage = message;
    call.wParam = wParam;
    call.lParam = lParam;
    switch (message) {
        case WM_COMMAND:
            call.message = WM_REFLECT_BASE + WM_COMMAND;
            call.code = HIWORD(wParam);
            break;
        case WM_NOTIFY: {
            const NMHDR* header = haldor::mfc::map::HeaderOf(lParam);
            if (header == nullptr) {
                return FALSE;
            }
            call.message = WM_REFLECT_BASE + WM_NOTIFY;
            call.code = header->code;
            break;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_DELETEITEM:
            call.message = WM_REFLECT_BASE + message;
            break;
        default:
            if (!IsCtlColorMessage(message)) {
                return FALSE;
            }
            call.message = WM_REFLECT_BASE + WM_CTLCOLOR;
            break;
    }
    if (!DispatchToMap(call)) {
        return FALSE;
    }
    if (result != nullptr) {
        *result = call.result;
    }
    return TRUE;
}

BOOL CWnd::ReflectLastMsg(HWND child, LRESULT* result) {
    CWnd* object = FromHandlePermanent(child);
    if (object == nullptr) {
        return FALSE;
    }
    const MSG current = haldor::mfc::CurrentThreadState().currentMessage;
    return object->OnChildNotify(current.message, current.wParam, current.lParam, result);
}

BOOL CWnd::PreTranslateMessage(MSG* /*msg*/) {
    return FALSE;
}

BOOL CWnd::WalkPreTranslateTree(HWND stop, MSG* msg) {
    if (msg == nullptr) {
        return FALSE;
    }
    for (HWND hwnd = msg->hwnd; hwnd != nullptr; hwnd = ::GetParent(hwnd)) {
        CWnd* wnd = FromHandlePermanent(hwnd);
        if (wnd != nullptr && wnd->PreTranslateMessage(msg)) {
            return TRUE;
        }
        if (hwnd == stop) {
            break;
        }
    }
    return FALSE;
}

CWnd* CWnd::GetTopLevelParent() const {
    return m_hWnd != nullptr ? FromHandle(haldor::mfc::TopLevelOf(m_hWnd)) : nullptr;
}

// Default handlers.

int CWnd::OnCreate(LPCREATESTRUCT) {
    return static_cast<int>(Default());
}
void CWnd::OnDestroy() {
    Default();
}
void CWnd::OnNcDestroy() {
    Default();
}
void CWnd::OnClose() {
    Default();
}
void CWnd::OnTimer(UINT_PTR) {
    Default();
}
void CWnd::OnSize(UINT, int, int) {
    Default();
}
void CWnd::OnMove(int, int) {
    Default();
}
void CWnd::OnPaint() {
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnShowWindow(BOOL, UINT) {
    Default();
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) {
    Default();
}
void CWnd::OnWindowPosChanging(WINDOWPOS*) {
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*) {
    Default();
}
void CWnd::OnLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint) {
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint) {
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) {
    return static_cast<BOOL>(Default());
}
void CWnd::OnMouseLeave() {
    Default();
}
void CWnd::OnNcLButtonDown(UINT, CPoint) {
    Default();
}
void CWnd::OnKeyDown(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT) {
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint) {
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CWnd* scrollBar) {
    if (scrollBar == nullptr || !ReflectLastMsg(scrollBar->m_hWnd)) {
        Default();
    }
}
void CWnd::OnVScroll(UINT, UINT, CWnd* scrollBar) {
    if (scrollBar == nullptr || !ReflectLastMsg(scrollBar->m_hWnd)) {
        Default();
    }
}
HBRUSH CWnd::OnCtlColor(CDC*, CWnd* wnd, UINT) {
    LRESULT brush = 0;
    if (wnd != nullptr && wnd != this && ReflectLastMsg(wnd->m_hWnd, &brush)) {
        return reinterpret_cast<HBRUSH>(brush);
    }
    return reinterpret_cast<HBRUSH>(Default());
}
void CWnd::OnDrawItem(int, DRAWITEMSTRUCT* drawItem) {
    if (drawItem == nullptr || drawItem->CtlType == ODT_MENU ||
        !ReflectLastMsg(drawItem->hwndItem)) {
        Default();
    }
}
void CWnd::OnMeasureItem(int, MEASUREITEMSTRUCT* measureItem) {
    HWND control = measureItem != nullptr && measureItem->CtlType != ODT_MENU
                       ? ::GetDlgItem(m_hWnd, static_cast<int>(measureItem->CtlID))
                       : nullptr;
    if (control == nullptr || !ReflectLastMsg(control)) {
        Default();
    }
}
void CWnd::OnDropFiles(HDROP) {
    Default();
}
void CWnd::OnSysCommand(UINT, LPARAM) {
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL) {
    Default();
}
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) {
    return static_cast<BOOL>(Default());
}
LRESULT CWnd::OnNcHitTest(CPoint) {
    return Default();
}
BOOL CWnd::OnQueryEndSession() {
    return static_cast<BOOL>(Default());
}
void CWnd::OnEndSession(BOOL) {
    Default();
}
BOOL CWnd::OnDeviceChange(UINT, DWORD_PTR) {
    return static_cast<BOOL>(Default());
}
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) {
    return static_cast<BOOL>(Default());
}
HCURSOR CWnd::OnQueryDragIcon() {
    return reinterpret_cast<HCURSOR>(Default());
}
void CWnd::OnSetFocus(CWnd*) {
    Default();
}
void CWnd::OnKillFocus(CWnd*) {
    Default();
}
void CWnd::OnCaptureChanged(CWnd*) {
    Default();
}
