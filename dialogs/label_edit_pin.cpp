#include "dialogs/label_edit_pin.h"

#include "platform/ui/window_position.h"

void CLabelEditPin::Pin(HWND edit, const RECT& place) {
    Release();
    if (edit == nullptr || !SubclassWindow(edit)) {
        return;
    }
    m_place = place;
    MoveWindow(place, TRUE);
}

void CLabelEditPin::Release() {
    if (m_hWnd != nullptr) {
        UnsubclassWindow();
    }
}

LRESULT CLabelEditPin::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_WINDOWPOSCHANGING && lParam != 0) {
        auto* position = reinterpret_cast<WINDOWPOS*>(lParam);
        position->x = m_place.left;
        position->cx = m_place.right - m_place.left;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}
