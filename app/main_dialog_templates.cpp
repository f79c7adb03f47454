#include "app/main_dialog_templates.h"

#include "platform/mfc/dialog_template.h"
#include "platform/ui/menu_resources.h"
#include "platform/ui/window_functions.h"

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

void RegisterMainDialogResources() {
    haldor::mfc::DialogTemplate dialog;
    dialog.id = kMainDialogTemplate;
    dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    dialog.caption = u"Haldor";
    dialog.cx = 440;
    dialog.cy = 300;
    haldor::mfc::RegisterDialogTemplate(dialog);
    RegisterMenuResource(kMainMenuResource, MainMenu());
}
