// The source property names of parts of the program still to come: the screen, game, browser,
// plug-in and replay names, the camera-control values, the statistics, synchronisation, render
// and playback names, and the presentation host that hears every whole name nobody else knows.
// Each answers kSourcePropertyNotFound today, so the item's own names are tried as before; each
// caller keeps its one call and only this file changes as those parts land.
#pragma once

#include <string_view>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CVideoSource;
struct IJXMediaGraph;

// "global:" names: the per-camera settings records.
HRESULT DispatchGlobalCameraProperty(CVideoSource& source, std::u16string_view name, CString& value,
                                     bool get, UINT origin);
// The five game-capture flags named without "prop:" (a name that begins with "GameCap").
HRESULT DispatchGameCaptureFlag(CVideoSource& source, std::u16string_view name, CString& value,
                                bool get);
// "stats:" names: the render object's statistics.
HRESULT DispatchSourceStatistics(CVideoSource& source, std::u16string_view name, CString& value,
                                 bool get);
// "BrowserRenderPID" and "BrowserLoadStatus" (a whole name that begins with "Browser").
HRESULT DispatchBrowserQuery(CVideoSource& source, std::u16string_view name, CString& value,
                             bool get);
// "IAMCameraControl:", "IAMVideoProcAmp:", "IAMCrossbar_1:", "IAMCrossbar_2:" and
// "LiveSrcExt:" requests on the device's filters.
HRESULT DispatchControlValueRequest(CVideoSource& source, std::u16string_view name, CString& value,
                                    bool get);
// "sync:" names: the playback synchronisation group.
HRESULT DispatchSyncProperty(CVideoSource& source, std::u16string_view name, CString& value,
                             bool get);
// After "prop:": picture preparation ("fdeinterlace" to "zoom", the "or_" family, "LowPower")
// and the media-file playback names ("InPoint" to "DumpOnStart").
HRESULT DispatchRenderPlaybackSetting(CVideoSource& source, std::u16string_view name,
                                      CString& value, bool get);
// After "prop:": the "Browser", "ScrCap", "GameCap" and "Replay" families, "ConfigurationPage",
// "SwfParams", "SwfWrapper", "dllgrant" and "dlldogrant".
HRESULT DispatchKindSourceSetting(CVideoSource& source, std::u16string_view name, CString& value,
                                  bool get, UINT origin);
// The presentation host of a presentation source, which hears every whole name nobody else
// knows and answers "itemavail". No source hosts a presentation yet, so none answers.
HRESULT AskPresentationHost(CVideoSource& source, const WCHAR* name, CString& value, bool get,
                            UINT origin);
// The crossbar routing a capture card of one vendor needs again after its property dialog
// closed; the device code that knows the card does not exist yet, so nothing is routed (S_OK).
HRESULT ApplyAverMediaCrossbar(IJXMediaGraph* graph);
