// Template 132: the control dialog's controls, in dialog units.
#include "devices/control_dlg.h"
#include "platform/controls/controls.h"
#include "platform/mfc/dialog_template.h"
#include "platform/ui/window_functions.h"

namespace control_dlg_template {

using haldor::mfc::DialogControlTemplate;

DialogControlTemplate Shown(int id, const char16_t* className, const char16_t* text, int x, int y,
                            int cx, int cy, DWORD style) {
    return {id, className, text, x, y, cx, cy, style | WS_VISIBLE, 0};
}

DialogControlTemplate Button(int id, const char16_t* text, int x, int y, int cx, int cy,
                             DWORD style = BS_PUSHBUTTON) {
    return Shown(id, WC_BUTTON, text, x, y, cx, cy, style);
}

DialogControlTemplate VerticalSlider(int id, int x) {
    return Shown(id, TRACKBAR_CLASS, u"", x, 68, 18, 70, TBS_VERT | TBS_BOTH | TBS_NOTICKS);
}

}  // namespace control_dlg_template

void RegisterControlDialogTemplate() {
    namespace ids = control_dlg_ids;
    using control_dlg_template::Button;
    using control_dlg_template::Shown;
    using control_dlg_template::VerticalSlider;
    haldor::mfc::DialogTemplate dialog;
    dialog.id = kControlDlgTemplate;
    dialog.style = WS_POPUP | WS_BORDER;
    dialog.exStyle = WS_EX_TOOLWINDOW;
    dialog.cx = 186;
    dialog.cy = 155;
    auto& controls = dialog.controls;
    controls.push_back(Shown(1031, WC_STATIC, u"Source:", 4, 4, 26, 8, 0));
    controls.push_back(Shown(ids::kSourceName, WC_STATIC, u"Static", 32, 4, 150, 8, 0));
    controls.push_back(Shown(1061, WC_STATIC, u"", 0, 14, 186, 34, 0));
    controls.push_back(Shown(1062, WC_STATIC, u"", 0, 13, 186, 1, 0));
    controls.push_back(Shown(1063, WC_STATIC, u"", 0, 48, 186, 1, 0));
    controls.push_back(Shown(ids::kPosition, TRACKBAR_CLASS, u"", 2, 16, 182, 12, TBS_NOTICKS));
    controls.push_back(Shown(ids::kVolume, WC_STATIC, u"", 96, 32, 86, 12, SS_NOTIFY));
    controls.push_back(Button(ids::kMute, u"M", 74, 31, 18, 14));
    controls.push_back(Button(ids::kUnmute, u"M", 74, 31, 18, 14));
    controls.push_back(Button(ids::kPlay, u"|>", 4, 31, 18, 14));
    controls.push_back(Button(ids::kPause, u"[] []", 4, 31, 18, 14));
    controls.push_back(Button(ids::kStop, u"[_]", 24, 31, 18, 14));
    controls.push_back(
        Button(ids::kLockMove, u"Lock", 4, 52, 22, 12, BS_AUTOCHECKBOX | BS_PUSHLIKE));
    controls.push_back(
        Button(ids::kKeepAspect, u"A/R", 28, 52, 22, 12, BS_AUTOCHECKBOX | BS_PUSHLIKE));
    controls.push_back(Button(ids::kRaise, u"/\\", 52, 52, 16, 12));
    controls.push_back(Button(ids::kLower, u"\\/", 70, 52, 16, 12));
    haldor::mfc::DialogControlTemplate sync =
        Button(ids::kSync, u"Sync", 44, 31, 26, 14, BS_CHECKBOX | BS_PUSHLIKE);
    sync.style &= ~static_cast<DWORD>(WS_VISIBLE);
    controls.push_back(sync);
    haldor::mfc::DialogControlTemplate syncLabel =
        Shown(ids::kSyncLabel, WC_STATIC, u"Static", 4, 140, 100, 8, 0);
    syncLabel.style &= ~static_cast<DWORD>(WS_VISIBLE);
    controls.push_back(syncLabel);
    controls.push_back(Button(ids::kConfigure, u"Configure\nDS Device", 112, 50, 70, 16,
                              BS_PUSHBUTTON | BS_MULTILINE));
    constexpr int kLabelIds[] = {1027, 1028, 1029, 1030, 1035, 1037, 1042, 1040};
    for (int k = 0; k < 8; ++k) {
        controls.push_back(Shown(kLabelIds[k], WC_STATIC, u"", 4 + k * 22, 140, 12, 10, SS_ICON));
    }
    controls.push_back(VerticalSlider(ids::kBrightness, 2));
    controls.push_back(VerticalSlider(ids::kContrast, 24));
    controls.push_back(VerticalSlider(ids::kHue, 46));
    controls.push_back(VerticalSlider(ids::kSaturation, 68));
    controls.push_back(VerticalSlider(ids::kOpacity, 90));
    controls.push_back(
        Shown(ids::kChromaKey, WC_BUTTON, u"chroma key", 112, 68, 70, 10, BS_AUTOCHECKBOX));
    controls.push_back(VerticalSlider(ids::kChromaHue, 112));
    controls.push_back(VerticalSlider(ids::kChromaRange, 134));
    controls.push_back(VerticalSlider(ids::kChromaBrightness, 156));
    haldor::mfc::RegisterDialogTemplate(std::move(dialog));
}
