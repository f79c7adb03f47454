// The per-source control dialog of a preview window: the camera and source controls of the item
// the user asked settings for. It lives inside the preview window, which is its owner. Only the
// window and its tooltip control exist so far; its controls come with the source configuration,
// and each then registers in m_toolTipControls.
#pragma once

#include <map>

#include "dialogs/tool_tip_target.h"
#include "platform/com/com_ptr.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/tool_tip_ctrl.h"

class CVideoDlg;
class CVideoItem;

// The control dialog's template.
constexpr UINT kControlDlgTemplate = 132;

class CControlDlg : public CDialog {
public:
    explicit CControlDlg(CVideoDlg* owner) : CDialog(kControlDlgTemplate), m_owner(owner) {}
    ~CControlDlg() override;

    // Makes the tooltip control the dialog's controls register in.
    BOOL OnInitDialog() override;

    // The item whose settings the dialog shows becomes `item` (none for no item); the dialog's
    // controls follow it.
    void SetCurrentItem(CVideoItem* item);

    CVideoDlg* m_owner;         // not counted: the preview window holds this dialog
    ComPtr<CVideoItem> m_item;  // the item whose settings the dialog shows; none for none

    // The controls that take a tooltip, by control id, and the tooltip control they register in.
    std::map<INT, IToolTipCtrl*> m_toolTipControls;  // not owned: the dialog's own controls
    CToolTipCtrl m_toolTip;
};
