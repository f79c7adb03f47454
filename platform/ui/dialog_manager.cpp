// The dialog class's procedure, finding a dialog's controls, keyboard navigation in a dialog
// and dialog units.
#include "platform/ui/dialog_manager.h"

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/ui/keyboard_input.h"
#include "platform/ui/message_box.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/monitors.h"
#include "platform/ui/window_focus.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_table.h"

namespace {

constexpr int kBaseUnitX = 6;
constexpr int kBaseUnitY = 13;
constexpr int kReferenceDpi = 96;
// BN_CLICKED, the notification of a button click.
constexpr WORD kButtonClicked = 0;

// value × numerator / denominator, rounded half away from zero.
LONG ScaleRounded(LONG value, std::int64_t numerator, std::int64_t denominator) {
    std::int64_t product = static_cast<std::int64_t>(value) * numerator;
    std::int64_t half = denominator / 2;
    return static_cast<LONG>(product >= 0 ? (product + half) / denominator
                                          : -((-product + half) / denominator));
}

// By the control's own styles: a dialog still hidden has tab stops too.
bool IsTabStop(HWND control) {
    DWORD style = static_cast<DWORD>(GetWindowLongW(control, GWL_STYLE));
    return (style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE);
}

// Push buttons tell what they are when asked for their dialog code.
LRESULT DialogCodeOf(HWND control) {
    return SendMessageW(control, WM_GETDLGCODE, 0, 0);
}

bool IsPushButton(HWND control) {
    return (DialogCodeOf(control) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// The id Enter clicks when the focus is not on a push button; IDOK when the dialog has none.
int DefaultButtonId(HWND dialog) {
    LRESULT answer = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    if (HIWORD(static_cast<DWORD_PTR>(answer)) == DC_HASDEFID) {
        return LOWORD(static_cast<DWORD_PTR>(answer));
    }
    return IDOK;
}

// Sends the dialog a click of the control with id `id`, as its button would.
void ClickCommand(HWND dialog, int id) {
    HWND control = GetDlgItem(dialog, id);
    if (control != nullptr && !IsWindowEnabled(control)) {
        return;
    }
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), kButtonClicked),
                 reinterpret_cast<LPARAM>(control));
}

bool BelongsTo(HWND dialog, HWND hwnd) {
    return hwnd == dialog || IsChild(dialog, hwnd);
}

// The id DM_SETDEFID named; 0 for none or a stale handle.
UINT NamedDefaultId(HWND dialog) {
    auto lock = haldor::ui::LockWindows();
    haldor::ui::Window* window = haldor::ui::FindWindowLocked(dialog);
    return window != nullptr ? window->dialogDefaultId : 0;
}

BOOL NameDefaultId(HWND dialog, UINT id) {
    auto lock = haldor::ui::LockWindows();
    haldor::ui::Window* window = haldor::ui::FindWindowLocked(dialog);
    if (window == nullptr) {
        return FALSE;
    }
    window->dialogDefaultId = id;
    return TRUE;
}

}  // namespace

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            SendMessageW(dialog, WM_COMMAND,
                         MAKEWPARAM(static_cast<WORD>(IDCANCEL), kButtonClicked),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
            return 0;
        case DM_SETDEFID:
            return NameDefaultId(dialog, static_cast<UINT>(wParam));
        case DM_GETDEFID: {
            UINT id = NamedDefaultId(dialog);
            for (HWND child = GetWindow(dialog, GW_CHILD); id == 0 && child != nullptr;
                 child = GetWindow(child, GW_HWNDNEXT)) {
                if (DialogCodeOf(child) & DLGC_DEFPUSHBUTTON) {
                    id = static_cast<UINT>(GetDlgCtrlID(child));
                }
            }
            return id != 0 ? static_cast<LRESULT>(MAKELONG(static_cast<WORD>(id), DC_HASDEFID)) : 0;
        }
        case WM_GETDLGCODE:
            return 0;
        default:
            return DefWindowProcW(dialog, message, wParam, lParam);
    }
}

HWND GetDlgItem(HWND dialog, int id) {
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) == id) {
            return child;
        }
    }
    SetLastError(IsWindow(dialog) ? ERROR_CONTROL_ID_NOT_FOUND : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    if (!(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)) & WS_CHILD)) {
        return 0;
    }
    return static_cast<int>(GetWindowLongPtrW(hwnd, GWLP_ID));
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr ? SendMessageW(control, message, wParam, lParam) : 0;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    std::vector<HWND> stops;
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsTabStop(child)) {
            stops.push_back(child);
        }
    }
    if (stops.empty()) {
        return nullptr;
    }
    // The control itself may not be a tab stop: start from the child of the dialog holding it.
    HWND start = control;
    while (start != nullptr && GetParent(start) != dialog) {
        start = GetParent(start);
    }
    std::size_t count = stops.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (stops[i] == start) {
            return stops[previous ? (i + count - 1) % count : (i + 1) % count];
        }
    }
    if (start != nullptr) {
        // Not a tab stop: the next one after it in z-order.
        bool after = false;
        for (HWND child = GetWindow(dialog, GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT)) {
            if (child == start) {
                after = true;
            } else if (after && IsTabStop(child) && !previous) {
                return child;
            }
        }
    }
    return previous ? stops.back() : stops.front();
}

BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
    if (msg == nullptr || dialog == nullptr || !BelongsTo(dialog, msg->hwnd)) {
        return FALSE;
    }
    if (msg->message == WM_KEYDOWN) {
        LRESULT wants =
            SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
        switch (msg->wParam) {
            case VK_TAB:
                if (!(wants & (DLGC_WANTTAB | DLGC_WANTALLKEYS))) {
                    bool backwards = GetKeyState(VK_SHIFT) < 0;
                    if (HWND next = GetNextDlgTabItem(dialog, GetFocus(), backwards)) {
                        SetFocus(next);
                    }
                    return TRUE;
                }
                break;
            case VK_RETURN:
                if (!(wants & DLGC_WANTALLKEYS)) {
                    HWND focus = GetFocus();
                    int id = focus != nullptr && BelongsTo(dialog, focus) && IsPushButton(focus)
                                 ? GetDlgCtrlID(focus)
                                 : DefaultButtonId(dialog);
                    ClickCommand(dialog, id);
                    return TRUE;
                }
                break;
            case VK_ESCAPE:
                if (!(wants & DLGC_WANTALLKEYS)) {
                    ClickCommand(dialog, IDCANCEL);
                    return TRUE;
                }
                break;
            default:
                break;
        }
    }
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}

RECT DialogUnitsToPixels(const RECT& units, UINT dpi) {
    std::int64_t horizontal = static_cast<std::int64_t>(kBaseUnitX) * dpi;
    std::int64_t vertical = static_cast<std::int64_t>(kBaseUnitY) * dpi;
    return RECT{ScaleRounded(units.left, horizontal, 4 * kReferenceDpi),
                ScaleRounded(units.top, vertical, 8 * kReferenceDpi),
                ScaleRounded(units.right, horizontal, 4 * kReferenceDpi),
                ScaleRounded(units.bottom, vertical, 8 * kReferenceDpi)};
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    if (rect == nullptr || !IsWindow(dialog)) {
        SetLastError(rect == nullptr ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    UINT dpi = GetDpiForWindow(dialog);
    *rect = DialogUnitsToPixels(*rect, dpi != 0 ? dpi : kReferenceDpi);
    return TRUE;
}
