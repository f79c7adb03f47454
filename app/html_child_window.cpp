#include "app/html_child_window.h"

#include "htmlui/control_html_dlg.h"
#include "platform/ui/window_functions.h"

namespace {

// Clears WS_POPUP, WS_CHILD, WS_BORDER and WS_SYSMENU of the template's style.
constexpr DWORD kChildStyleMask = 0x3F77FFFF;

}  // namespace

BOOL CreateHtmlChildWindow(CControlHtmlDlg& dialog, CWnd& parent) {
    if (!dialog.Create(kControlHtmlDlgTemplate, &parent)) {
        return FALSE;
    }
    const DWORD style = static_cast<DWORD>(GetWindowLongW(dialog.m_hWnd, GWL_STYLE));
    SetWindowLongW(dialog.m_hWnd, GWL_STYLE,
                   static_cast<LONG>((style & kChildStyleMask) | WS_CHILD));
    SetParent(dialog.m_hWnd, parent.m_hWnd);
    return TRUE;
}
