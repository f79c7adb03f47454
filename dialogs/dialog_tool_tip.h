// The tooltip control of the program's native dialogs: owned by the dialog, quick to show and
// quick to move on from one control to the next.
#pragma once

#include "platform/base/types.h"

class CToolTipCtrl;
class CWnd;

namespace haldor {

// Makes `tooltip` with `owner` as its owner, sets both delays and activates it.
BOOL CreateDialogToolTip(CToolTipCtrl& tooltip, CWnd& owner);

}  // namespace haldor
