#include "dialogs/props_dlg_template.h"

#include "platform/controls/controls.h"
#include "platform/mfc/dialog_template.h"
#include "platform/ui/window_functions.h"

namespace {

using haldor::mfc::DialogControlTemplate;

constexpr DWORD kFlatPush = BS_PUSHBUTTON | BS_FLAT;
constexpr DWORD kFlatSwitch = BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_FLAT;
constexpr DWORD kPresetButton = BS_PUSHBUTTON | BS_PUSHLIKE | BS_MULTILINE;

DialogControlTemplate Control(int id, const char16_t* className, const char16_t* text, int x, int y,
                              int cx, int cy, DWORD style, DWORD exStyle = 0) {
    return {id, className, text, x, y, cx, cy, style, exStyle};
}

// Shown unless the style says otherwise: the template lists the few hidden ones.
DialogControlTemplate Shown(DialogControlTemplate control) {
    control.style |= WS_VISIBLE;
    return control;
}

}  // namespace

void RegisterPropsDialogTemplate() {
    haldor::mfc::DialogTemplate panel;
    panel.id = kPropsDlgTemplate;
    panel.style = WS_CHILD | WS_CLIPSIBLINGS | WS_SYSMENU;
    panel.cx = 561;
    panel.cy = 96;
    auto& controls = panel.controls;
    controls.push_back(
        Shown(Control(props_dlg_ids::kSceneLabel, WC_STATIC, u"Scene", 6, 7, 24, 8, 0)));
    controls.push_back(
        Shown(Control(props_dlg_ids::kSourceList, WC_LISTVIEW, u"", 6, 22, 283, 56,
                      LVS_REPORT | LVS_SHOWSELALWAYS | LVS_EDITLABELS | LVS_ALIGNLEFT |
                          LVS_NOCOLUMNHEADER | WS_BORDER | WS_TABSTOP,
                      WS_EX_ACCEPTFILES)));
    // Three columns, four rows, row by row.
    constexpr int kColumnX[3] = {297, 357, 417};
    constexpr int kRowY[4] = {22, 40, 58, 76};
    constexpr const char16_t* kSceneCaptions[12] = {u"P01", u"P02", u"P03", u"P04", u"P05", u"P06",
                                                    u"P07", u"P08", u"P09", u"P10", u"P11", u"P12"};
    for (int k = 0; k < 12; ++k) {
        controls.push_back(Shown(Control(
            props_dlg_ids::kSceneButtons[k], WC_BUTTON, kSceneCaptions[k], kColumnX[k % 3],
            kRowY[k / 3], 59, 17, BS_AUTOCHECKBOX | BS_PUSHLIKE | BS_MULTILINE | WS_TABSTOP)));
    }
    controls.push_back(Shown(
        Control(props_dlg_ids::kTransitionLabel, WC_STATIC, u"Transition", 297, 7, 40, 8, 0)));
    controls.push_back(Shown(Control(props_dlg_ids::kSceneNameEdit, WC_EDIT, u"", 32, 4, 27, 14,
                                     ES_AUTOHSCROLL | WS_BORDER)));
    controls.push_back(Shown(Control(props_dlg_ids::kListBar, WC_STATIC, u"", 6, 78, 283, 14, 0)));
    controls.push_back(
        Shown(Control(props_dlg_ids::kAddButton, WC_BUTTON, u"Add", 6, 78, 35, 14, kFlatPush)));
    controls.push_back(Shown(
        Control(props_dlg_ids::kRemoveButton, WC_BUTTON, u"Remove", 42, 78, 35, 14, kFlatPush)));
    controls.push_back(Shown(Control(props_dlg_ids::kSettingsButton, WC_BUTTON, u"Settings", 78, 78,
                                     41, 14, kFlatPush)));
    controls.push_back(Shown(
        Control(props_dlg_ids::kMoveUpButton, WC_BUTTON, u"Move up", 254, 79, 16, 12, kFlatPush)));
    controls.push_back(Shown(Control(props_dlg_ids::kMoveDownButton, WC_BUTTON, u"Move down", 271,
                                     79, 16, 12, kFlatPush)));
    controls.push_back(
        Shown(Control(props_dlg_ids::kMicVolume, WC_STATIC, u"", 144, 4, 42, 14, SS_BLACKFRAME)));
    controls.push_back(
        Shown(Control(props_dlg_ids::kMicButton, WC_BUTTON, u"M", 189, 3, 18, 16, kFlatSwitch)));
    controls.push_back(Shown(
        Control(props_dlg_ids::kSpeakerButton, WC_BUTTON, u"S", 252, 3, 18, 16, kFlatSwitch)));
    controls.push_back(Shown(
        Control(props_dlg_ids::kSpeakerVolume, WC_STATIC, u"", 209, 4, 42, 14, SS_BLACKFRAME)));
    controls.push_back(Shown(
        Control(props_dlg_ids::kPanelSettingsButton, WC_BUTTON, u"*", 271, 3, 18, 16, kFlatPush)));
    controls.push_back(Shown(
        Control(props_dlg_ids::kTransitionListButton, WC_BUTTON, u"v", 441, 4, 12, 14, kFlatPush)));
    controls.push_back(Shown(Control(props_dlg_ids::kFavTransitionAddButton, WC_BUTTON, u"+", 459,
                                     4, 18, 14, BS_CHECKBOX | BS_PUSHLIKE | BS_FLAT)));
    controls.push_back(Shown(Control(props_dlg_ids::kFavTransitionListButton, WC_BUTTON, u"v", 477,
                                     4, 12, 14, kFlatPush)));
    controls.push_back(Shown(Control(props_dlg_ids::kTransitionButton, WC_BUTTON, u"None", 337, 4,
                                     104, 14, kFlatPush | BS_LEFT)));
    controls.push_back(
        Shown(Control(props_dlg_ids::kSeparator, WC_STATIC, u"I", 140, 5, 1, 12, 0)));
    controls.push_back(
        Shown(Control(props_dlg_ids::kSceneListButton, WC_BUTTON, u"v", 59, 4, 12, 14, kFlatPush)));
    controls.push_back(Shown(
        Control(props_dlg_ids::kGoLiveButton, WC_BUTTON, u"Push Live", 503, 4, 40, 14, kFlatPush)));
    controls.push_back(Shown(
        Control(props_dlg_ids::kGoLiveListButton, WC_BUTTON, u"v", 543, 4, 12, 14, kFlatPush)));
    controls.push_back(Shown(
        Control(props_dlg_ids::kSceneScrollBar, WC_SCROLLBAR, u"", 478, 22, 10, 70, SBS_VERT)));
    controls.push_back(
        Control(props_dlg_ids::kEdgeLine, WC_STATIC, u"", 494, 6, 1, 85, SS_ETCHEDVERT));
    controls.push_back(Shown(Control(props_dlg_ids::kPresetFrame, WC_BUTTON, u"", 71, 4, 55, 14,
                                     kFlatPush | WS_DISABLED)));
    const char16_t* presetCaptions[4] = {u"1", u"2", u"3", u"4"};
    for (int k = 0; k < 4; ++k) {
        controls.push_back(Control(props_dlg_ids::kPresetButtons[k], WC_BUTTON, presetCaptions[k],
                                   74 + 13 * k, 7, 10, 9, kPresetButton));
    }
    controls.push_back(Shown(
        Control(props_dlg_ids::kPresetListButton, WC_BUTTON, u"v", 126, 4, 12, 14, kFlatPush)));
    haldor::mfc::RegisterDialogTemplate(std::move(panel));
}
