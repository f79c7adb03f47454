// Owner draw for statics.
#include "platform/mfc/static_ctrl.h"

#include "platform/mfc/owner_draw.h"

void CStatic::DrawItem(DRAWITEMSTRUCT*) {}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    return haldor::mfc::DrawReflectedItem(*this, message, lParam, result) ||
           CWnd::OnChildNotify(message, wParam, lParam, result);
}
