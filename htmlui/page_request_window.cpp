#include "htmlui/page_request_window.h"

#include "htmlui/html_ui_event.h"
#include "htmlui/page_call_answer.h"
#include "htmlui/page_call_request.h"
#include "htmlui/page_call_request_codes.h"
#include "htmlui/win32_result.h"
#include "platform/kernel/system_version.h"
#include "platform/kernel/threads.h"
#include "platform/text/number_parse.h"
#include "platform/ui/drag_gestures.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"

namespace {

// Systems before 6.2 start a caption drag only once the pointer really drags.
bool WaitsForDragBeforeMoving() {
    OSVERSIONINFOW version;
    if (!GetVersionExW(&version)) {
        return false;
    }
    return version.dwMajorVersion < 6 ||
           (version.dwMajorVersion == 6 && version.dwMinorVersion < 2);
}

// The system moves the window with the pointer, as if its caption had been pressed.
void MoveByCaption(CControlHtmlDlg& dialog, bool waitForDrag) {
    POINT pointer{};
    GetCursorPos(&pointer);
    if (waitForDrag && !DragDetect(dialog.m_hWnd, pointer)) {
        return;
    }
    ReleaseCapture();
    PostMessageW(dialog.m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION,
                 MAKELPARAM(static_cast<WORD>(pointer.x), static_cast<WORD>(pointer.y)));
}

// A window of this process: a page must not retitle other programs' windows.
HRESULT SetTitleOfOwnWindow(HWND window, const WCHAR* title) {
    DWORD process = 0;
    if (GetWindowThreadProcessId(window, &process) == 0) {
        return HRESULT_FROM_WIN32(ERROR_INVALID_WINDOW_HANDLE);
    }
    if (process != GetCurrentProcessId()) {
        return E_ACCESSDENIED;
    }
    return HResultFromWin32Result(SetWindowTextW(window, title != nullptr ? title : u""));
}

}  // namespace

HRESULT RunWindowRequest(CControlHtmlDlg& dialog, CControlHtmlDlg::CHtmlUIEvent& request) {
    switch (request.Code) {
        case kOffscreenConfigRequest: {
            const bool after = ParseLong(BstrText(request.Text2).GetString(), 10) != 0;
            dialog.SetOffscreenPagePart(after, CString(request.Text3));
            AnswerInCallingFrame(dialog, request, NumberAnswer(request.CallId, 0));
            return S_OK;
        }
        case kMoveWindowRequest:
            MoveByCaption(dialog, WaitsForDragBeforeMoving());
            return S_OK;
        case kMouseDownClientRequest:
            MoveByCaption(dialog, true);
            return S_OK;
        case kResizingBorderRequest:
            if (request.Number2 < 1) {
                dialog.m_border.Hide();
            } else {
                dialog.m_border.Show(dialog.m_hWnd, request.Number2);
            }
            return S_OK;
        case kWindowTitleRequest:
            AnswerInCallingFrame(
                dialog, request,
                NumberAnswer(request.CallId, SetTitleOfOwnWindow(request.Window, request.Text2)));
            return S_OK;
        case kSetFocusRequest:
            if (const HWND browserWindow = dialog.GetBrowserHwnd()) {
                SetFocus(browserWindow);
            }
            return S_OK;
        default:
            return E_INVALIDARG;
    }
}
