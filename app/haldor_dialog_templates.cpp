#include "app/haldor_dialog_templates.h"

#include "platform/base/hresult.h"
#include "platform/mfc/dialog_template.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_functions.h"

void RegisterHaldorDialogTemplates() {
    // The main dialog: never shown in shell mode, so it has no visible style; its caption is
    // the shell's default title.
    haldor::mfc::DialogTemplate mainDialog;
    mainDialog.id = kMainDialogTemplate;
    mainDialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    mainDialog.caption = u"Haldor";
    mainDialog.cx = 640;
    mainDialog.cy = 400;
    haldor::mfc::RegisterDialogTemplate(mainDialog);

    // The shell: a captionless tool window whose size the page's settings replace.
    haldor::mfc::DialogTemplate shell;
    shell.id = kShellDialogTemplate;
    shell.className = kShellWindowClass;
    shell.style = WS_POPUP | WS_SYSMENU | WS_CLIPCHILDREN;
    shell.exStyle = WS_EX_TOOLWINDOW;
    shell.cx = 188;
    shell.cy = 158;
    haldor::mfc::RegisterDialogTemplate(shell);
}

bool RegisterShellWindowClass() {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    if (GetClassInfoExW(nullptr, kShellWindowClass, &existing)) {
        return true;
    }
    WNDCLASSEXW dialogClass{};
    dialogClass.cbSize = sizeof(dialogClass);
    if (!GetClassInfoExW(nullptr, u"#32770", &dialogClass)) {
        return false;
    }
    dialogClass.lpszClassName = kShellWindowClass;
    return RegisterClassExW(&dialogClass) != 0;
}
