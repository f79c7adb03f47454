#include "dialogs/hide_cursor.h"

#include "dialogs/layered_popup_template.h"
#include "platform/ui/cursors.h"
#include "platform/ui/window_position.h"
#include "platform/ui/window_surface.h"

namespace {
// Not quite 0, which would let the pointer's messages through to the window below.
constexpr BYTE kHideCursorAlpha = 1;
}  // namespace

CHideCursor::CHideCursor(CWnd* parent) : CDialog(kLayeredPopupTemplate, parent) {}

BOOL CHideCursor::OnInitDialog() {
    CDialog::OnInitDialog();
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 1, 1, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SetLayeredWindowAttributes(m_hWnd, 0, kHideCursorAlpha, LWA_ALPHA);
    // The game keeps the focus.
    return FALSE;
}

LRESULT CHideCursor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_SETCURSOR) {
        SetCursor(nullptr);
        return TRUE;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}
