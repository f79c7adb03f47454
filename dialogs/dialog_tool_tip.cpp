#include "dialogs/dialog_tool_tip.h"

#include "platform/mfc/tool_tip_ctrl.h"

namespace haldor {
namespace {

constexpr int kToolTipDelayMs = 400;

}  // namespace

BOOL CreateDialogToolTip(CToolTipCtrl& tooltip, CWnd& owner) {
    if (!tooltip.Create(&owner)) {
        return FALSE;
    }
    tooltip.SetDelayTime(TTDT_INITIAL, kToolTipDelayMs);
    tooltip.SetDelayTime(TTDT_RESHOW, kToolTipDelayMs);
    tooltip.Activate(TRUE);
    return TRUE;
}

}  // namespace haldor
