// The layouts of the native dialogs: the small asking dialogs, the about box, the region picker
// and the empty container dialog.
#pragma once

#include "platform/base/types.h"

constexpr UINT kVideoSizeDialogTemplate = 131;
constexpr UINT kSelectUrlDialogTemplate = 146;
constexpr UINT kVideoFpsDialogTemplate = 152;
constexpr UINT kAboutDialogTemplate = 154;
constexpr UINT kInputDialogTemplate = 184;

// Control ids of the templates.
namespace native_dialog_ids {
constexpr int kVideoWidth = 1007;
constexpr int kVideoHeight = 1008;
constexpr int kUrlCombo = 1035;
constexpr int kInputText = 1051;
constexpr int kFrameRate = 1052;
constexpr int kAboutClose = 1064;
constexpr int kAboutLink = 1065;
}  // namespace native_dialog_ids

// Registers every native dialog template; idempotent.
void RegisterNativeDialogTemplates();
