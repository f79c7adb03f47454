// The settings of the two camera effect filters a source's graph may hold: the depth camera's
// filter (set through its property set) and the background removal (set by parameter path).
// Both read a text of "key:value" pairs joined by '&' from the source's settings.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/base/hresult.h"
#include "platform/dshow/ks_interfaces.h"
#include "platform/text/cstring.h"
#include "records/source_place.h"

class CHaldorDlg;

// The property set of the depth camera filter, and its four properties (32-bit values).
// {2FE37F73-7FE3-464C-8B13-D6C445D23698}
inline constexpr GUID kSmartCamPropertySet{
    0x2FE37F73, 0x7FE3, 0x464C, {0x8B, 0x13, 0xD6, 0xC4, 0x45, 0xD2, 0x36, 0x98}};
constexpr DWORD kSmartCamQuality = 0x0F9FA615;     // key "q"
constexpr DWORD kSmartCamMode = 0x5567DA98;        // key "m"
constexpr DWORD kSmartCamEdge = 0x0A0F1E31;        // key "e"
constexpr DWORD kSmartCamSmoothBlur = 0x1070C613;  // key "sb"

// The effect ids of the two filters in a graph ("Effect:<id>").
inline constexpr WCHAR kSmartCamEffect[] = u"TriDefSmartCam";
inline constexpr WCHAR kBackgroundRemovalEffect[] = u"ZorvicBackgroundRemoval";

// The host's settings the background removal takes first.
struct BackgroundRemovalHostSettings {
    DWORD deviceFlags = 0;
    CString cachePath;
};

// The owner's device flags and cache path (source_effect_filters.cpp).
BackgroundRemovalHostSettings BackgroundRemovalHostOf(const CHaldorDlg& owner);

// Sets the four properties from `key_smartcamconfig` (q 0, m 0, e 2, sb 0 when absent), in the
// order q, m, e, sb; their results are not checked. E_POINTER without a property set, else 0.
HRESULT ConfigureSmartCamFilter(const CVideoSourcePlace& settings, IKsPropertySet* properties);

// Sets the background removal's parameters from `key_xssmartcamconfig`: the host's device
// flags and cache path (when given), the preference, model and output parameters with their
// defaults, then each of the filter's own named properties: its value from the text (usedefault
// 0) or usedefault 1. Values are unescaped ("%26" '&', "%3A" ':', "%25" '%', in that order).
// E_POINTER without an effect; the first failing set or read ends the sequence with its result.
HRESULT ConfigureBackgroundRemoval(const CVideoSourcePlace& settings, IUnknown* effect,
                                   const BackgroundRemovalHostSettings* host);

// The effects of a graph just built: the depth camera filter of `effectsGraph`, the device
// properties of `captureGraph`'s video source (ApplyDeviceProperties), then the background
// removal of `effectsGraph`. A missing effect is skipped.
void ConfigureDeviceEffects(IJXMediaGraph& effectsGraph, IJXMediaGraph& captureGraph,
                            const CVideoSourcePlace& settings,
                            const BackgroundRemovalHostSettings& host);
