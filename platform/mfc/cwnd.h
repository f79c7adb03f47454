// CWnd: a C++ object bound to a window of the window system.
//
// Each thread keeps a map from window handles to the objects bound to them. A bound window's
// procedure is AfxWndProc, which finds the object and calls its virtual WindowProc; that looks
// the message up in the object's message map (OnWndMsg) and hands what no entry takes to
// DefWindowProc: the procedure the window had before it was bound (its class procedure), or the
// default window procedure. When the window is destroyed the object is unbound on
// WM_NCDESTROY and then PostNcDestroy runs, where an object made with `new` may delete itself.
#pragma once

#include "platform/base/types.h"
#include "platform/mfc/afx_types.h"
#include "platform/mfc/cmd_target.h"
#include "platform/text/cstring.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/painting.h"
#include "platform/ui/timers.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

// Marks message handlers in class declarations.
#define afx_msg

class CDC;
struct DRAWITEMSTRUCT;
struct MEASUREITEMSTRUCT;
struct COPYDATASTRUCT;
struct HDROP__;
using HDROP = HDROP__*;

using CREATESTRUCT = CREATESTRUCTW;
using LPCREATESTRUCT = CREATESTRUCTW*;

// The window procedure of every bound window.
LRESULT AfxWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

class CWnd : public CCmdTarget {
public:
    HWND m_hWnd = nullptr;

    CWnd() = default;
    // Destroys a window still bound to this object (its handlers no longer run by then).
    ~CWnd() override;

    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The bound object of a window of this thread, or else a temporary object that lives until
    // the thread's next idle time. Null for null or a handle that names no window.
    static CWnd* FromHandle(HWND hwnd);
    // The bound object only; null when none.
    static CWnd* FromHandlePermanent(HWND hwnd);
    // Deletes the calling thread's temporary window, menu and device-context objects.
    static void DeleteTempMap();

    // Binds the handle to this object without changing the window's procedure; FALSE when this
    // object already has a window or the window has an object.
    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Binds and routes the window's messages through this object (PreSubclassWindow first).
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();

    // Makes a child window (a null class: the MFC-lite window class). The object is bound to
    // the window before its first message, whatever its class, so its map sees WM_NCCREATE.
    virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect,
                        CWnd* parent, UINT id, void* context = nullptr);
    virtual BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                          int y, int width, int height, HWND parent, HMENU idOrMenu,
                          LPVOID param = nullptr);
    BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                  const RECT& rect, CWnd* parent, UINT id, LPVOID param = nullptr);
    // Destroys the window; PostNcDestroy runs inside, so an object that deletes itself there
    // must not be touched after the call.
    virtual BOOL DestroyWindow();

    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Routes the message through the message map: TRUE with the result when an entry took it.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // DefWindowProc with the message being handled now.
    LRESULT Default();

    // Called by the message loop before a message of this window or of a descendant is
    // dispatched; TRUE keeps it from being dispatched.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Offers the message to PreTranslateMessage of its window and then of each parent or owner
    // up to `stop` (inclusive); TRUE as soon as one takes it.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);

    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A parent hands a control its own notification (WM_COMMAND, WM_NOTIFY, WM_DRAWITEM, …)
    // before handling it; TRUE when the control took it, and the parent then does not.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Looks the notification up among this object's reflected entries.
    BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Hands the message being handled now to the bound object of `child`.
    static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);

    // Family and identity.
    CWnd* GetParent() const;
    CWnd* GetOwner() const;
    // The top-level window above this one, through parents and owners.
    CWnd* GetTopLevelParent() const;
    CWnd* GetDlgItem(int id) const;
    int GetDlgCtrlID() const;
    DWORD GetStyle() const;
    DWORD GetExStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT flags = 0);

    // Text.
    void SetWindowText(LPCWSTR text);
    int GetWindowText(LPWSTR text, int maxCount) const;
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;
    void SetDlgItemText(int id, LPCWSTR text);
    int GetDlgItemText(int id, CString& text) const;
    // The item's text read as a decimal number; `translated` tells whether it was one.
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // Checks `checkId` and clears the other buttons from `firstId` to `lastId`.
    void CheckRadioButton(int firstId, int lastId, int checkId);

    // State and place.
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;
    BOOL IsIconic() const;
    BOOL IsZoomed() const;
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    void GetWindowRect(RECT* rect) const;
    void GetClientRect(RECT* rect) const;
    void ClientToScreen(POINT* point) const;
    void ClientToScreen(RECT* rect) const;
    void ScreenToClient(POINT* point) const;
    void ScreenToClient(RECT* rect) const;
    CWnd* SetFocus();
    static CWnd* GetFocus();
    CWnd* SetCapture();
    static CWnd* GetCapture();
    BOOL SetForegroundWindow();
    void DragAcceptFiles(BOOL accept = TRUE);
    int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = MB_OK);

    // Messages, timers and painting.
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    UINT_PTR SetTimer(UINT_PTR id, UINT elapseMs, TIMERPROC timerProc = nullptr);
    BOOL KillTimer(UINT_PTR id);
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void UpdateWindow();

protected:
    // Runs when a window is bound by SubclassWindow or made by CreateEx, before its messages
    // reach this object.
    virtual void PreSubclassWindow();
    // Runs after the window is gone and the object unbound.
    virtual void PostNcDestroy();
    // What follows WM_NCDESTROY once the object is unbound: PostNcDestroy. A dialog whose modal
    // loop is still running defers it until the loop has returned.
    virtual void AfterNcDestroy();
    virtual BOOL PreCreateWindow(CREATESTRUCTW& create);

    // Message handlers with the platform's default behaviour; handlers of derived classes call
    // them to pass a message on. The ones for control notifications (colours, owner draw,
    // scrolling) first offer the message to the control's own object.
    afx_msg int OnCreate(LPCREATESTRUCT create);
    afx_msg void OnDestroy();
    afx_msg void OnNcDestroy();
    afx_msg void OnClose();
    afx_msg void OnTimer(UINT_PTR id);
    afx_msg void OnSize(UINT type, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* dc);
    afx_msg void OnShowWindow(BOOL show, UINT status);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* info);
    afx_msg void OnWindowPosChanging(WINDOWPOS* position);
    afx_msg void OnWindowPosChanged(WINDOWPOS* position);
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
    afx_msg void OnRButtonDown(UINT flags, CPoint point);
    afx_msg void OnRButtonUp(UINT flags, CPoint point);
    afx_msg void OnMouseMove(UINT flags, CPoint point);
    afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    afx_msg void OnMouseLeave();
    afx_msg void OnNcLButtonDown(UINT hitTest, CPoint point);
    afx_msg void OnKeyDown(UINT key, UINT repeatCount, UINT flags);
    afx_msg void OnKeyUp(UINT key, UINT repeatCount, UINT flags);
    afx_msg void OnChar(UINT character, UINT repeatCount, UINT flags);
    afx_msg void OnContextMenu(CWnd* wnd, CPoint point);
    // `scrollBar` is the control's object (any kind of control), null for a window's own bar.
    afx_msg void OnHScroll(UINT code, UINT position, CWnd* scrollBar);
    afx_msg void OnVScroll(UINT code, UINT position, CWnd* scrollBar);
    afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT ctlColor);
    afx_msg void OnDrawItem(int controlId, DRAWITEMSTRUCT* drawItem);
    afx_msg void OnMeasureItem(int controlId, MEASUREITEMSTRUCT* measureItem);
    afx_msg void OnDropFiles(HDROP drop);
    afx_msg void OnSysCommand(UINT id, LPARAM lParam);
    afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
    afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg BOOL OnQueryEndSession();
    afx_msg void OnEndSession(BOOL ending);
    afx_msg BOOL OnDeviceChange(UINT event, DWORD_PTR data);
    afx_msg BOOL OnCopyData(CWnd* wnd, COPYDATASTRUCT* data);
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnSetFocus(CWnd* oldWnd);
    afx_msg void OnKillFocus(CWnd* newWnd);
    afx_msg void OnCaptureChanged(CWnd* wnd);

    // The procedure the window had before it was bound; null for windows of our own classes.
    WNDPROC m_pfnSuper = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    friend LRESULT AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    void FinishNcDestroy();
};
