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

}  // namespace haldor::sources::props
