// The commands of the main dialog's native menu bar, by id. The lists the initialisation fills
// (resolutions, frame rates, transitions, channels) take ids from kFirstGeneratedCommand on.
#pragma once

#include "platform/base/types.h"

namespace main_menu_command {

// File.
constexpr UINT kNewPresentation = 32788;
constexpr UINT kLoadPresentation = 32786;
constexpr UINT kSavePresentation = 32787;
constexpr UINT kAddCamera = 32771;
constexpr UINT kAddMediaFile = 32772;
constexpr UINT kAddBitmap = 32773;
constexpr UINT kAddScreenRegion = 32799;
constexpr UINT kAddUrl = 32774;
constexpr UINT kAddGameSource = 32802;
constexpr UINT kAddSkype = 32803;
constexpr UINT kAddMiracast = 32804;
constexpr UINT kRemoveSource = 32775;
constexpr UINT kExit = 32776;
// View.
constexpr UINT kCustomResolution = 32778;
constexpr UINT kCustomFrameRate = 32781;
constexpr UINT kNoTransition = 32796;
constexpr UINT kBuyTransitions = 32797;
constexpr UINT kHighlightSources = 32779;
// The top-level "Broadcast" item.
constexpr UINT kBroadcast = 32800;
// Tools.
constexpr UINT kDeviceOutput = 32783;
constexpr UINT kInteractSkype = 32785;
// Help.
constexpr UINT kContents = 32789;
constexpr UINT kUpdate = 32794;
constexpr UINT kAbout = 32790;

constexpr UINT kFirstGeneratedCommand = 32805;

}  // namespace main_menu_command
