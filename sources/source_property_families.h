// The source's property names by family, as the source dispatcher (sources/source_properties.h)
// hands them on. Each answers kSourcePropertyNotFound for a name not its own; a family that
// matched by prefix answers it for members it does not know.
#pragma once

#include <functional>
#include <string_view>

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "sources/source_properties.h"

class CVideoSource;
struct IJXMediaGraph;

namespace haldor::sources::props {

// Settings stored in a field of the source's record, each followed by `follow` after a set (none
// for nothing). Gets write the field: integers "%d", flags "0"/"1", 64-bit "%I64d", texts as
// they are. Sets read decimal (no number is 0) and answer S_OK whatever the follow-up does.
using FollowUp = std::function<void()>;
HRESULT AccessInt(INT& field, CString& value, bool get, const FollowUp& follow);
// A set stores 1 for any non-zero number.
HRESULT AccessFlag(INT& field, CString& value, bool get, const FollowUp& follow);
HRESULT AccessText(CString& field, CString& value, bool get, const FollowUp& follow);
// 64-bit signed and 32-bit unsigned decimal ("%I64d", "%u").
HRESULT AccessInt64(INT64& field, CString& value, bool get, const FollowUp& follow);
HRESULT AccessUnsigned(DWORD& field, CString& value, bool get, const FollowUp& follow);
// A negative number is stored as 0.
HRESULT AccessNonNegativeInt64(INT64& field, CString& value, bool get, const FollowUp& follow);
CString Int64Text(LONGLONG value);
// The stream object: the effect container of a shared device, else the graph object.
IJXMediaGraph* StreamObject(const CVideoSource& source);
// The engine's text at `path` and its answer; empty where none was handed out.
HRESULT ReadGraphText(IJXMediaGraph& graph, const WCHAR* path, CString& text);
// The internal follow-up "refresh" (set, empty value, level 255).
void RequestSourceRefresh(CVideoSource& source);

// "reconnect", "noreconnect", "refresh" (source_property_commands.cpp).
HRESULT DispatchSourceCommand(CVideoSource& source, std::u16string_view name, CString& value,
                              bool get);
// Whole names of identity and structure: "itemlist", "mixerresolution", "screenresolution",
// "FileInfo" (source_identity_properties.cpp).
HRESULT DispatchSourceQuery(CVideoSource& source, std::u16string_view name, CString& value,
                            bool get);
// After "prop:": "srctype", "name", "cname", "srcitem", "custom", "presproperty:", "srcid",
// "srcactive", "activestate", "itemavail" (source_identity_properties.cpp).
HRESULT DispatchSourceIdentity(CVideoSource& source, std::u16string_view name, CString& value,
                               bool get);
// After "prop:": the audio names, "itemaudio", "audioavail" (source_audio_properties.cpp).
HRESULT DispatchSourceAudio(CVideoSource& source, std::u16string_view name, CString& value,
                            bool get);
// After "prop:": the live-stream names and "hwencoder" (source_stream_properties.cpp).
HRESULT DispatchSourceStream(CVideoSource& source, std::u16string_view name, CString& value,
                             bool get);
// After "prop:": the "key_" family and the eye tracker (source_effect_properties.cpp).
HRESULT DispatchSourceEffect(CVideoSource& source, std::u16string_view name, CString& value,
                             bool get);
// Whole names: "dlgsupported:", the "elgato" family, "checkrealsenseavailable",
// "LiveSrcFormats" and the "utils:" family (source_device_queries.cpp).
HRESULT DispatchDeviceQuery(CVideoSource& source, std::u16string_view name, CString& value,
                            bool get);

// Whole names beginning with "GameCap": the five game-capture flags also answered without
// "prop:" (source_kind_properties.cpp).
HRESULT DispatchGameCaptureFlag(CVideoSource& source, std::u16string_view name, CString& value,
                                bool get);
// Whole names "BrowserRenderPID" and "BrowserLoadStatus" (source_kind_properties.cpp).
HRESULT DispatchBrowserQuery(CVideoSource& source, std::u16string_view name, CString& value,
                             bool get);
// After "prop:": the "Browser", "ScrCap", "GameCap" and "Replay" families, "ConfigurationPage",
// "SwfParams", "SwfWrapper", "dllgrant" and "dlldogrant"; only the grant names check the
// caller's level (source_kind_properties.cpp).
HRESULT DispatchKindSourceSetting(CVideoSource& source, std::u16string_view name, CString& value,
                                  bool get, UINT origin);
// After "prop:": "ReplayActive" and "ReplaySounddev" of an output viewer
// (source_replay_properties.cpp).
HRESULT DispatchReplaySetting(CVideoSource& source, std::u16string_view name, CString& value,
                              bool get, UINT origin);
// Whole names "IAMCameraControl:", "IAMVideoProcAmp:", "IAMCrossbar_1:", "IAMCrossbar_2:" and
// "LiveSrcExt:": requests to the device's filters (source_control_properties.cpp).
HRESULT DispatchControlValueRequest(CVideoSource& source, std::u16string_view name, CString& value,
                                    bool get);
// Whole names "global:": the device's camera record (source_control_properties.cpp).
HRESULT DispatchGlobalCameraProperty(CVideoSource& source, std::u16string_view name, CString& value,
                                     bool get);
// Whole names "stats:" and "sync:": the render object's statistics and the playback
// synchronisation group (source_sync_properties.cpp).
HRESULT DispatchSourceStatistics(CVideoSource& source, std::u16string_view name, CString& value,
                                 bool get);
HRESULT DispatchSyncProperty(CVideoSource& source, std::u16string_view name, CString& value,
                             bool get);
// After "prop:": how the picture is prepared ("fdeinterlace" to "zoom", the "or_" family,
// "LowPower") and how a media file plays ("InPoint" to "DumpOnStart")
// (source_render_properties.cpp).
HRESULT DispatchRenderPlaybackSetting(CVideoSource& source, std::u16string_view name,
                                      CString& value, bool get);

}  // namespace haldor::sources::props
