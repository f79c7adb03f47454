#include "htmlui/html_dialog_template.h"

#include "htmlui/control_html_dlg.h"
#include "platform/mfc/dialog_template.h"

void RegisterHtmlDialogTemplate() {
    haldor::mfc::DialogTemplate htmlDialog;
    htmlDialog.id = kControlHtmlDlgTemplate;
    htmlDialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_CLIPCHILDREN;
    htmlDialog.cx = 320;
    htmlDialog.cy = 180;
    haldor::mfc::RegisterDialogTemplate(htmlDialog);
}
