// The page functions on the dialog's own window: its size and minimum size, its icons, its
// state (maximized, minimized, restored), where it is, its title, the caption drag, the sizing
// border, the focus and the offscreen scene parts. Those run at once reach the window through
// window calls, which the window layer carries to the window's thread; the others queue to it
// (page_request_window.h).
#include <mutex>

#include "app/haldor_app.h"
#include "app/main_dialog.h"
#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_call_request_codes.h"
#include "platform/controls/icons.h"
#include "platform/picture/icon_files.h"
#include "platform/text/number_parse.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/system_commands.h"
#include "platform/ui/ui_messages.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_placement.h"
#include "platform/ui/window_position.h"

namespace {

// Icons are swapped under this lock: pages of several dialogs may set them on browser threads.
std::mutex gWindowIconLock;

// A request with no argument of the page's, posted; Boolean true once queued.
HRESULT PostWindowRequest(PageCall& call, INT code) {
    PageRequestPtr request;
    if (const HRESULT hr = call.MakeRequest(code, request); FAILED(hr)) {
        return hr;
    }
    return call.PostAnsweringTrue(*request);
}

// Shows the window with `show`, then tells it the system command, as the caption buttons do.
HRESULT ChangeWindowState(PageCall& call, int show, WPARAM command) {
    const HWND window = call.dialog.BoundWindow();
    ShowWindow(window, show);
    SendMessageW(window, WM_SYSCOMMAND, command, 0);
    call.SetBoolean(true);
    return S_OK;
}

// The window grows to `minimum` around its centre along one axis: the near edge moves out by
// half the shortfall, the far edge follows. Whether it grew.
bool GrowAroundCentre(LONG& nearEdge, LONG& farEdge, LONG minimum) {
    const LONG length = farEdge - nearEdge;
    if (length >= minimum) {
        return false;
    }
    nearEdge -= (minimum - length) / 2;
    farEdge = nearEdge + minimum;
    return true;
}

// Replaces `slot`'s icon with the icon file's and tells `window` both of its icon sizes; whether
// the icon loaded. The old icon is destroyed once the window no longer shows it.
bool ReplaceWindowIcon(HWND window, HICON& slot, const WCHAR* path) {
    HICON icon = LoadImageW(nullptr, path, IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE);
    if (icon == nullptr) {
        return false;
    }
    const std::lock_guard<std::mutex> hold(gWindowIconLock);
    HICON old = slot;
    slot = icon;
    SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    if (old != nullptr) {
        DestroyIcon(old);
    }
    return true;
}

// The title is the call's text at `titleIndex`, or none to clear it.
HRESULT PostTitleRequest(PageCall& call, HWND window, LONG titleIndex) {
    PageRequestPtr request;
    if (const HRESULT hr = call.MakeRequestWithText(kWindowTitleRequest, titleIndex, request);
        FAILED(hr)) {
        return hr;
    }
    request->Window = window;
    return call.PostAnsweringTrue(*request);
}

}  // namespace

HRESULT SetDialogSize(PageCall& call) {
    const LONG width = call.NumberAt(0);
    const LONG height = call.NumberAt(1);
    if (!call.HasExactTexts(2) || width <= 0 || height <= 0) {
        return E_INVALIDARG;
    }
    SIZE client{width, height};
    call.dialog.ScaleSizeByZoom(client);
    const HWND window = call.dialog.BoundWindow();
    RECT frame{0, 0, client.cx, client.cy};
    // Dialogs have no menu bar.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)));
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    call.SetBoolean(true);
    return S_OK;
}

HRESULT SetDialogMinSize(PageCall& call) {
    if (!call.HasExactTexts(2)) {
        return E_INVALIDARG;
    }
    const SIZE minimum{call.NumberAt(0), call.NumberAt(1)};
    call.dialog.m_minimumSize.Set(minimum);
    const HWND window = call.dialog.BoundWindow();
    RECT rect{};
    bool grew = false;
    if (minimum.cx > 0 && minimum.cy > 0 && GetWindowRect(window, &rect)) {
        const bool wider = GrowAroundCentre(rect.left, rect.right, minimum.cx);
        const bool higher = GrowAroundCentre(rect.top, rect.bottom, minimum.cy);
        grew = wider || higher;
    }
    constexpr UINT kKeep = SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOZORDER;
    if (grew) {
        SetWindowPos(window, nullptr, rect.left, rect.top, rect.right - rect.left,
                     rect.bottom - rect.top, kKeep);
    } else {
        SetWindowPos(window, nullptr, 0, 0, 0, 0, kKeep | SWP_NOMOVE | SWP_NOSIZE);
    }
    call.SetBoolean(true);
    return S_OK;
}

HRESULT SetDialogIcon(PageCall& call) {
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    call.SetBoolean(
        ReplaceWindowIcon(call.dialog.BoundWindow(), call.dialog.m_dialogIcon, call.Text(0)));
    return S_OK;
}

HRESULT SetParentIcon(PageCall& call) {
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    CHaldorDlg* mainDialog = call.dialog.m_mainDialog;
    call.SetBoolean(mainDialog != nullptr &&
                    ReplaceWindowIcon(mainDialog->m_hWnd, mainDialog->m_dialogIcon, call.Text(0)));
    return S_OK;
}

HRESULT MaximizeWindow(PageCall& call) {
    return ChangeWindowState(call, SW_SHOWMAXIMIZED, SC_MAXIMIZE);
}

HRESULT MinimizeWindow(PageCall& call) {
    return ChangeWindowState(call, SW_MINIMIZE, SC_MINIMIZE);
}

HRESULT RestoreWindow(PageCall& call) {
    return ChangeWindowState(call, SW_RESTORE, SC_RESTORE);
}

HRESULT GetWindowState(PageCall& call) {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(call.dialog.BoundWindow(), &placement);
    call.SetInteger(static_cast<LONG>(placement.showCmd));
    return S_OK;
}

HRESULT GetHWND(PageCall& call) {
    CString text;
    text.Format(u"%I64d", static_cast<INT64>(reinterpret_cast<INT_PTR>(call.dialog.BoundWindow())));
    call.SetText(text.GetString());
    return S_OK;
}

HRESULT GetWindowPos(PageCall& call) {
    RECT rect{};
    GetWindowRect(call.dialog.BoundWindow(), &rect);
    CString text;
    text.Format(u"%d,%d", rect.left, rect.top);
    call.SetText(text.GetString());
    return S_OK;
}

HRESULT GetZorvicWindowType(PageCall& call) {
    const CHaldorApp* app = CHaldorApp::Running();
    call.SetText(app != nullptr && app->m_shellDialog == &call.dialog ? u"shell" : u"dialog");
    return S_OK;
}

HRESULT EnableResizingBorder(PageCall& call) {
    if (!call.HasExactTexts(1)) {
        return E_INVALIDARG;
    }
    PageRequestPtr request;
    if (const HRESULT hr = call.MakeRequest(kResizingBorderRequest, request); FAILED(hr)) {
        return hr;
    }
    request->Number2 = call.NumberAt(0);
    return call.PostAnsweringTrue(*request);
}

HRESULT StartCaptionDrag(PageCall& call) {
    return PostWindowRequest(call, kMoveWindowRequest);
}

HRESULT MouseDownClient(PageCall& call) {
    return PostWindowRequest(call, kMouseDownClientRequest);
}

HRESULT FocusPage(PageCall& call) {
    return PostWindowRequest(call, kSetFocusRequest);
}

HRESULT SetWindowTitle(PageCall& call) {
    return PostTitleRequest(call, call.dialog.BoundWindow(), 0);
}

HRESULT SetWindowTitleHWND(PageCall& call) {
    const WCHAR* handle = call.Text(0);
    if (handle == nullptr) {
        return E_INVALIDARG;
    }
    // Only windows of this process are retitled (the window thread's work checks it).
    const HWND window = reinterpret_cast<HWND>(static_cast<INT_PTR>(ParseInt64(handle, 10)));
    return PostTitleRequest(call, window, 1);
}

HRESULT SetOffscreenConfig(PageCall& call) {
    if (!call.HasExactTexts(2)) {
        return E_INVALIDARG;
    }
    PageRequestPtr request;
    if (const HRESULT hr = call.MakeRequestWithText(kOffscreenConfigRequest, 0, request);
        FAILED(hr)) {
        return hr;
    }
    SetRequestText(request->Text3, call.Text(1));
    return call.PostAnsweringTrue(*request);
}
