// Owner draw for buttons.
#include "platform/mfc/button.h"

#include "platform/mfc/owner_draw.h"

void CButton::DrawItem(DRAWITEMSTRUCT*) {}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return haldor::mfc::DrawReflectedItem(*this, message, lParam, result) ||
           CWnd::OnChildNotify(message, wParam, lParam, result);
}
