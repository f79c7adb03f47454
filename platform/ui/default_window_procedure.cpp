// The default window procedure: what a window does with the messages its own procedure passes
// on.
#include <algorithm>

#include "platform/ui/drag_gestures.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/monitors.h"
#include "platform/ui/painting.h"
#include "platform/ui/system_commands.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_table.h"

using haldor::ui::FindWindowLocked;
using haldor::ui::LockWindows;
using haldor::ui::Window;

namespace {

// Keeps a new size within what the window's WM_GETMINMAXINFO handler allows.
void ApplySizeLimits(HWND hwnd, WINDOWPOS& position) {
    MINMAXINFO limits{};
    limits.ptMaxSize = {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    limits.ptMaxTrackSize = {GetSystemMetrics(SM_CXVIRTUALSCREEN),
                             GetSystemMetrics(SM_CYVIRTUALSCREEN)};
    SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    position.cx = std::clamp<int>(position.cx, limits.ptMinTrackSize.x,
                                  std::max(limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x));
    position.cy = std::clamp<int>(position.cy, limits.ptMinTrackSize.y,
                                  std::max(limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y));
}

// WM_MOVE and WM_SIZE after a change of place, for the client area within the frame; sizes and
// positions as signed 16-bit words.
void ReportPlacement(HWND hwnd, const WINDOWPOS& position) {
    DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
    RECT frame{};
    {
        auto lock = LockWindows();
        if (Window* window = FindWindowLocked(hwnd)) {
            frame = window->frame;
        }
    }
    if (!(position.flags & SWP_NOMOVE)) {
        SendMessageW(hwnd, WM_MOVE, 0,
                     static_cast<LPARAM>(MAKELONG(static_cast<WORD>(position.x + frame.left),
                                                  static_cast<WORD>(position.y + frame.top))));
    }
    if (!(position.flags & SWP_NOSIZE)) {
        WPARAM kind = (style & WS_MINIMIZE)   ? SIZE_MINIMIZED
                      : (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                              : SIZE_RESTORED;
        const int width = std::max<int>(position.cx - frame.left - frame.right, 0);
        const int height = std::max<int>(position.cy - frame.top - frame.bottom, 0);
        SendMessageW(
            hwnd, WM_SIZE, kind,
            static_cast<LPARAM>(MAKELONG(static_cast<WORD>(width), static_cast<WORD>(height))));
    }
}

// The system draws no frame here: its painting is counted, for tests to see that it ran.
void NoteSystemFramePaint(HWND hwnd) {
    auto lock = LockWindows();
    if (Window* window = FindWindowLocked(hwnd)) {
        ++window->systemFramePaints;
    }
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCCREATE: {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            if (create && create->lpszName && !IS_INTRESOURCE(create->lpszName)) {
                auto lock = LockWindows();
                if (Window* window = FindWindowLocked(hwnd)) {
                    window->text = create->lpszName;
                }
            }
            return TRUE;
        }
        case WM_SETTEXT: {
            auto lock = LockWindows();
            Window* window = FindWindowLocked(hwnd);
            if (!window) {
                return FALSE;
            }
            const auto* text = reinterpret_cast<LPCWSTR>(lParam);
            window->text = text ? text : u"";
            return TRUE;
        }
        case WM_GETTEXT: {
            auto* buffer = reinterpret_cast<LPWSTR>(lParam);
            auto lock = LockWindows();
            Window* window = FindWindowLocked(hwnd);
            if (!window || !buffer || wParam == 0) {
                return 0;
            }
            std::size_t count = std::min<std::size_t>(window->text.size(), wParam - 1);
            std::copy_n(window->text.data(), count, buffer);
            buffer[count] = 0;
            return static_cast<LRESULT>(count);
        }
        case WM_GETTEXTLENGTH: {
            auto lock = LockWindows();
            Window* window = FindWindowLocked(hwnd);
            return window ? static_cast<LRESULT>(window->text.size()) : 0;
        }
        case WM_WINDOWPOSCHANGING:
            if (auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
                position && !(position->flags & SWP_NOSIZE)) {
                ApplySizeLimits(hwnd, *position);
            }
            return 0;
        case WM_WINDOWPOSCHANGED:
            if (const auto* position = reinterpret_cast<const WINDOWPOS*>(lParam)) {
                ReportPlacement(hwnd, *position);
            }
            return 0;
        case WM_CLOSE:
            DestroyWindow(hwnd);
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits are the system's own; other commands have nothing to do here.
            switch (wParam & ~static_cast<WPARAM>(0xF)) {
                case SC_MAXIMIZE:
                    ShowWindow(hwnd, SW_SHOWMAXIMIZED);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(hwnd, SW_MINIMIZE);
                    break;
                case SC_RESTORE:
                    ShowWindow(hwnd, SW_RESTORE);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_QUERYENDSESSION:
            return TRUE;  // a window that does not object lets the session end
        case WM_NCLBUTTONDOWN:
            // There is no move loop without a display: the drag is recorded for tests.
            if (static_cast<LRESULT>(wParam) == HTCAPTION) {
                haldor::ui::NoteCaptionDrag(hwnd, lParam);
            }
            return 0;
        case WM_NCPAINT:
            NoteSystemFramePaint(hwnd);
            return 0;
        case WM_NCACTIVATE:
            // lParam -1 asks for the new state without repainting the frame.
            if (lParam != -1) {
                NoteSystemFramePaint(hwnd);
            }
            return TRUE;
        case WM_ERASEBKGND:
            return 1;  // the background counts as erased: there are no pixels to clear
        case WM_PAINT: {
            PAINTSTRUCT paint;
            if (BeginPaint(hwnd, &paint)) {
                EndPaint(hwnd, &paint);
            }
            return 0;
        }
        default:
            return 0;
    }
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return procedure ? procedure(hwnd, message, wParam, lParam) : 0;
}
