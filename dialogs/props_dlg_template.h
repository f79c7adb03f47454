// The scene panel's template: its controls and their ids, shared by the panel and whoever
// addresses its controls by id (the control texts, the dropped-files filter).
#pragma once

#include "platform/base/types.h"

constexpr UINT kPropsDlgTemplate = 130;

namespace props_dlg_ids {

constexpr int kSceneLabel = 1071;
constexpr int kSourceList = 1000;
// The scene buttons: 1037, then 1039 to 1049 (1038 is the Add button).
constexpr int kSceneButtons[12] = {1037, 1039, 1040, 1041, 1042, 1043,
                                   1044, 1045, 1046, 1047, 1048, 1049};
constexpr int kTransitionLabel = 1082;
constexpr int kSceneNameEdit = 1051;
constexpr int kListBar = 1060;
constexpr int kAddButton = 1038;
constexpr int kRemoveButton = 1036;
constexpr int kSettingsButton = 1035;
constexpr int kMoveUpButton = 1033;
constexpr int kMoveDownButton = 1034;
constexpr int kMicVolume = 1066;
constexpr int kMicButton = 1067;
constexpr int kSpeakerButton = 1068;
constexpr int kSpeakerVolume = 1069;
constexpr int kPanelSettingsButton = 1073;
constexpr int kTransitionListButton = 1074;
constexpr int kFavTransitionAddButton = 1075;
constexpr int kFavTransitionListButton = 1076;
constexpr int kTransitionButton = 1078;
constexpr int kSeparator = 1077;
constexpr int kSceneListButton = 1079;
constexpr int kGoLiveButton = 1080;
constexpr int kGoLiveListButton = 1081;
constexpr int kSceneScrollBar = 1083;
constexpr int kEdgeLine = 1084;
constexpr int kPresetFrame = 1086;
constexpr int kPresetButtons[4] = {1085, 1087, 1088, 1089};
constexpr int kPresetListButton = 1090;

}  // namespace props_dlg_ids

// Adds the panel's template to the registered dialog templates; idempotent.
void RegisterPropsDialogTemplate();
