// The reflected WM_DRAWITEM of the owner-drawn controls (buttons, statics): the parent's
// notification reaches the control's own DrawItem.
#pragma once

#include "platform/controls/controls.h"

namespace haldor::mfc {

// Calls control.DrawItem for a WM_DRAWITEM and answers TRUE (the result TRUE too); FALSE for
// any other message, which the caller passes on.
template <class Control>
BOOL DrawReflectedItem(Control& control, UINT message, LPARAM lParam, LRESULT* result) {
    if (message != WM_DRAWITEM) {
        return FALSE;
    }
    control.DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
    if (result != nullptr) {
        *result = TRUE;
    }
    return TRUE;
}

}  // namespace haldor::mfc
