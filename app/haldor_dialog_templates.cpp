#include "app/haldor_dialog_templates.h"

#include "dialogs/layered_popup_template.h"
#include "dialogs/native_dialog_templates.h"
#include "htmlui/border_dlg.h"
#include "htmlui/html_dialog_template.h"
#include "platform/base/hresult.h"
#include "platform/mfc/dialog_template.h"
#include "platform/ui/menu_resources.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_functions.h"
#include "scenes/scene_config.h"
#include "scenes/video_dlg.h"

namespace {

MenuResourceItem Command(const char16_t* text, UINT id) {
    return {text, id, 0, {}};
}

MenuResourceItem Separator() {
    return {u"", 0, MF_SEPARATOR, {}};
}

MenuResourceItem Popup(const char16_t* text, std::vector<MenuResourceItem> items) {
    return {text, 0, MF_POPUP, std::move(items)};
}

// The View menu's three lists are filled by the initialisation after their fixed entries: the
// data file's resolutions and frame rates after the custom entry and its separator, the
// transitions after "None", "Buy transitions" and their separator.
std::vector<MenuResourceItem> MainMenu() {
    return {
        Popup(u"&File", {Command(u"Add Bitmap ...", 32773), Command(u"Update...", 32794)}),
        Popup(u"&View",
              {Popup(u"Resolution", {Command(u"Custom (320x240) ...", 32778), Separator()}),
               Popup(u"Frame rate", {Command(u"Custom (25.00 fps) ...", 32781), Separator()}),
               Popup(u"Transition",
                     {Command(u"None", 32796), Command(u"Buy transitions", 32797), Separator()}),
               Separator(), Command(u"Enable output to video capture device", 32783),
               Command(u"Highlight sources", 32779), Command(u"Interact with Skype", 32785)}),
    };
}

}  // namespace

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
    RegisterMenuResource(kMainMenuResource, MainMenu());

    // The shell: a captionless tool window whose size the page's settings replace.
    haldor::mfc::DialogTemplate shell;
    shell.id = kShellDialogTemplate;
    shell.className = kShellWindowClass;
    shell.style = WS_POPUP | WS_SYSMENU | WS_CLIPCHILDREN;
    shell.exStyle = WS_EX_TOOLWINDOW;
    shell.cx = 188;
    shell.cy = 158;
    haldor::mfc::RegisterDialogTemplate(shell);

    // The windows the dialog makes inside and beside itself.
    RegisterPreviewDialogTemplates();
    RegisterHtmlDialogTemplate();
    RegisterBorderDialogTemplate();
    RegisterLayeredPopupTemplate();
    RegisterNativeDialogTemplates();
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
