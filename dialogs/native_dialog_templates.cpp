#include "dialogs/native_dialog_templates.h"

#include "dialogs/container_dlg.h"
#include "dialogs/screen_sel_dlg.h"
#include "platform/controls/controls.h"
#include "platform/mfc/dialog_template.h"
#include "platform/ui/window_functions.h"

namespace {

using haldor::mfc::DialogControlTemplate;
using haldor::mfc::DialogTemplate;

constexpr DWORD kAskingDialog = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

DialogControlTemplate Shown(int id, const char16_t* className, const char16_t* text, int x, int y,
                            int cx, int cy, DWORD style = 0) {
    return {id, className, text, x, y, cx, cy, style | WS_VISIBLE, 0};
}

DialogControlTemplate Label(const char16_t* text, int x, int y, int cx) {
    return Shown(-1, WC_STATIC, text, x, y, cx, 8);
}

// OK, the default button, and Cancel side by side at the same height.
void AddButtons(DialogTemplate& dialog, int okX, int cancelX, int y) {
    dialog.controls.push_back(Shown(IDOK, WC_BUTTON, u"OK", okX, y, kButtonWidth, kButtonHeight,
                                    BS_DEFPUSHBUTTON | WS_TABSTOP));
    dialog.controls.push_back(Shown(IDCANCEL, WC_BUTTON, u"Cancel", cancelX, y, kButtonWidth,
                                    kButtonHeight, BS_PUSHBUTTON | WS_TABSTOP));
}

DialogTemplate Dialog(UINT id, const char16_t* caption, int cx, int cy, DWORD style,
                      DWORD exStyle = 0) {
    DialogTemplate dialog;
    dialog.id = id;
    dialog.caption = caption;
    dialog.cx = cx;
    dialog.cy = cy;
    dialog.style = style;
    dialog.exStyle = exStyle;
    return dialog;
}

}  // namespace

void RegisterNativeDialogTemplates() {
    DialogTemplate input =
        Dialog(kInputDialogTemplate, u"", 316, 182, kAskingDialog, WS_EX_DLGMODALFRAME);
    input.controls.push_back(Shown(native_dialog_ids::kInputText, WC_EDIT, u"", 6, 6, 300, 150,
                                   ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_WANTRETURN |
                                       WS_VSCROLL | WS_BORDER | WS_TABSTOP));
    AddButtons(input, 205, 259, 161);
    haldor::mfc::RegisterDialogTemplate(input);

    DialogTemplate url = Dialog(kSelectUrlDialogTemplate, u"Select URL to capture", 418, 78,
                                kAskingDialog, WS_EX_DLGMODALFRAME);
    url.controls.push_back(Label(u"Select URL to capture from:", 12, 12, 200));
    url.controls.push_back(Shown(native_dialog_ids::kUrlCombo, WC_COMBOBOX, u"", 18, 24, 390, 156,
                                 CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP));
    AddButtons(url, 144, 228, 54);
    haldor::mfc::RegisterDialogTemplate(url);

    DialogTemplate fps = Dialog(kVideoFpsDialogTemplate, u"Video frame rate", 232, 102,
                                kAskingDialog, WS_EX_DLGMODALFRAME);
    fps.controls.push_back(Label(u"Select video stream frame rate:", 12, 12, 200));
    fps.controls.push_back(Shown(native_dialog_ids::kFrameRate, WC_EDIT, u"", 60, 42, 44, 14,
                                 ES_CENTER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP));
    fps.controls.push_back(Label(u"frames / sec", 114, 44, 60));
    AddButtons(fps, 54, 126, 78);
    haldor::mfc::RegisterDialogTemplate(fps);

    DialogTemplate size = Dialog(kVideoSizeDialogTemplate, u"Video size", 232, 102, kAskingDialog,
                                 WS_EX_DLGMODALFRAME);
    size.controls.push_back(Label(u"Select video stream dimensions:", 12, 12, 200));
    size.controls.push_back(Shown(native_dialog_ids::kVideoWidth, WC_EDIT, u"", 54, 42, 40, 14,
                                  ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP));
    size.controls.push_back(Label(u"x", 102, 45, 8));
    size.controls.push_back(Shown(native_dialog_ids::kVideoHeight, WC_EDIT, u"", 114, 42, 40, 14,
                                  ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP));
    size.controls.push_back(Label(u"pixels", 162, 45, 40));
    AddButtons(size, 54, 126, 78);
    haldor::mfc::RegisterDialogTemplate(size);

    // Its two statics only mark where a click closes the box or opens the web page.
    DialogTemplate about = Dialog(kAboutDialogTemplate, u"", 233, 105, WS_POPUP, WS_EX_LAYERED);
    about.controls.push_back(
        Shown(native_dialog_ids::kAboutClose, WC_STATIC, u"Static", 6, 6, 19, 8));
    about.controls.push_back(
        Shown(native_dialog_ids::kAboutLink, WC_STATIC, u"Static", 6, 18, 19, 8));
    haldor::mfc::RegisterDialogTemplate(about);

    // The picker covers the virtual screen once it has its snapshot.
    haldor::mfc::RegisterDialogTemplate(
        Dialog(kScreenSelDialogTemplate, u"", 100, 100, WS_POPUP, WS_EX_TOPMOST));

    // The empty parent window of a dialog an automation client has built: it starts hidden.
    haldor::mfc::RegisterDialogTemplate(Dialog(kContainerDialogTemplate, u"Dialog", 220, 93,
                                               WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                                               WS_EX_DLGMODALFRAME));
}
