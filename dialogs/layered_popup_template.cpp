#include "dialogs/layered_popup_template.h"

#include "platform/mfc/dialog_template.h"
#include "platform/ui/window_functions.h"

void RegisterLayeredPopupTemplate() {
    haldor::mfc::DialogTemplate popup;
    popup.id = kLayeredPopupTemplate;
    popup.style = WS_POPUP | WS_SYSMENU;
    popup.exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_LAYERED | WS_EX_NOACTIVATE;
    popup.cx = 310;
    popup.cy = 176;
    haldor::mfc::RegisterDialogTemplate(popup);
}
