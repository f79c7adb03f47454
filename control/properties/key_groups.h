// The groups of the property chain, tried in this order; the first whose test takes the key
// handles the call. Each group answers E_NOTIMPL for a key it takes but does not have, or for a
// direction the key does not have.
#pragma once

#include <span>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

HRESULT DispatchGameKeys(CHaldorDlg& dialog, PropertyCall& call);          // "game:"
HRESULT DispatchOverlayPageKeys(CHaldorDlg& dialog, PropertyCall& call);   // "tovrel:"
HRESULT DispatchResolutionKey(CHaldorDlg& dialog, PropertyCall& call);     // "resolution"
HRESULT DispatchViewGeometryKeys(CHaldorDlg& dialog, PropertyCall& call);  // "viewport", ...
HRESULT DispatchViewKeys(CHaldorDlg& dialog, PropertyCall& call);          // "view..."
HRESULT DispatchBottomPanelKey(CHaldorDlg& dialog, PropertyCall& call);    // "showbottompanel"
HRESULT DispatchFrameTimingKeys(CHaldorDlg& dialog, PropertyCall& call);   // "frametime", ...
HRESULT DispatchEffectListKeys(CHaldorDlg& dialog, PropertyCall& call);    // "transition...", ...
HRESULT DispatchEnableSwitchKeys(CHaldorDlg& dialog, PropertyCall& call);  // "enable..."
HRESULT DispatchWatermarkKeys(CHaldorDlg& dialog, PropertyCall& call);     // "watermark..."
HRESULT DispatchGameSourceSettingKeys(CHaldorDlg& dialog, PropertyCall& call);  // "gs...", ...
HRESULT DispatchAudioKeys(CHaldorDlg& dialog, PropertyCall& call);              // audio and meters
bool IsAudioKey(PropertyKey key);
std::span<const KeyGroup> AudioKeyGroups();
HRESULT DispatchVersionKey(CHaldorDlg& dialog, PropertyCall& call);         // "version"
HRESULT DispatchSceneAndLaterKeys(CHaldorDlg& dialog, PropertyCall& call);  // "scene...", ...

// The keys of each group, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> GameKeyRows();
std::span<const KeyRow> OverlayPageKeyRows();
std::span<const KeyRow> ResolutionKeyRows();
std::span<const KeyRow> ViewGeometryKeyRows();
std::span<const KeyRow> ViewKeyRows();
std::span<const KeyRow> BottomPanelKeyRows();
std::span<const KeyRow> FrameTimingKeyRows();
std::span<const KeyRow> EffectListKeyRows();
std::span<const KeyRow> EnableSwitchKeyRows();
std::span<const KeyRow> WatermarkKeyRows();
std::span<const KeyRow> GameSourceSettingKeyRows();
std::span<const KeyRow> VersionKeyRows();
// The groups after the scene keys, in the order of the chain.
std::span<const KeyGroup> LaterKeyGroups();
