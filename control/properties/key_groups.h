// The groups of the property chain, tried in this order; the first whose test takes the key
// handles the call. Each group answers E_NOTIMPL for a key it takes but does not have, or for a
// direction the key does not have.
#pragma once

#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

HRESULT DispatchGameKeys(CHaldorDlg& dialog, PropertyCall& call);             // "game:"
HRESULT DispatchOverlayPageKeys(CHaldorDlg& dialog, PropertyCall& call);      // "tovrel:"
HRESULT DispatchResolutionKey(CHaldorDlg& dialog, PropertyCall& call);        // "resolution"
HRESULT DispatchViewGeometryKeys(CHaldorDlg& dialog, PropertyCall& call);     // "viewport", ...
HRESULT DispatchViewKeys(CHaldorDlg& dialog, PropertyCall& call);             // "view..."
HRESULT DispatchBottomPanelKey(CHaldorDlg& dialog, PropertyCall& call);       // "showbottompanel"
HRESULT DispatchFrameTimingKeys(CHaldorDlg& dialog, PropertyCall& call);      // "frametime", ...
HRESULT DispatchEffectListKeys(CHaldorDlg& dialog, PropertyCall& call);       // "transition...", ...
HRESULT DispatchEnableSwitchKeys(CHaldorDlg& dialog, PropertyCall& call);     // "enable..."
HRESULT DispatchWatermarkKeys(CHaldorDlg& dialog, PropertyCall& call);        // "watermark..."
HRESULT DispatchGameSourceSettingKeys(CHaldorDlg& dialog, PropertyCall& call);  // "gs...", ...
HRESULT DispatchAudioKeys(CHaldorDlg& dialog, PropertyCall& call);            // audio and meters
HRESULT DispatchVersionKey(CHaldorDlg& dialog, PropertyCall& call);           // "version"
HRESULT DispatchSceneAndLaterKeys(CHaldorDlg& dialog, PropertyCall& call);    // "scene...", ...
