// The live-stream names of a source: its hardware encoding, stream delay, the pause bit of its
// stream correction, whether its graph runs, its clock and signal options, its capture mode and
// its frame-time limit.
#include <string_view>

#include "engines/mediagraph/media_graph.h"
#include "items/item_property_values.h"
#include "platform/com/com_ptr.h"
#include "sources/effect_parts.h"
#include "sources/source_property_families.h"
#include "sources/video_source.h"

namespace haldor::sources::props {
namespace {

// Bits of "source\interleaved" that mean the device encodes its stream itself.
constexpr LONG kHardwareEncodedStream = 5;
// The bit of the stream correction's flag word that holds its output.
constexpr ULONGLONG kStreamPauseBit = 1;
// The first stream-correction effect of a live graph.
constexpr const WCHAR* kStreamCorrectionEffect = u"JXStreamCorr0";

bool EncodesInHardware(const CVideoSource& source) {
    if (source.effectContainer) {
        return true;
    }
    LONG interleaved = 0;
    return source.graphObject &&
           SUCCEEDED(source.graphObject->GetInt(u"source\\interleaved", &interleaved)) &&
           (interleaved & kHardwareEncodedStream) != 0;
}

HRESULT AccessStreamPause(CVideoSource& source, CString& value, bool get) {
    IJXMediaGraph* const stream = StreamObject(source);
    if (stream == nullptr) {
        return E_NOTIMPL;
    }
    const ComPtr<IUnknown> part = FindEffectPart(*stream, kStreamCorrectionEffect);
    if (!part) {
        return E_NOTIMPL;
    }
    ComPtr<IJXFilterProp> flags;
    if (FAILED(QueryEffect(*part, flags))) {
        return E_NOINTERFACE;
    }
    if (get) {
        value = flags->TestFlagBits(kStreamPauseBit) == S_OK ? u"1" : u"0";
    } else if (haldor::items::props::ReadInt(value) != 0) {
        flags->SetFlagBits(kStreamPauseBit);
    } else {
        flags->ClearFlagBits(kStreamPauseBit);
    }
    return S_OK;
}

bool IsGraphActive(const CVideoSource& source) {
    CString state = u"stopped";
    if (source.graphObject && ReadGraphText(*source.graphObject, u"state\\state", state) != S_OK) {
        state = u"stopped";
    }
    return state == u"running" || state == u"paused";
}

HRESULT AccessStreamActive(CVideoSource& source, CString& value, bool get) {
    if (get) {
        value = IsGraphActive(source) ? u"1" : u"0";
        return S_OK;
    }
    const WCHAR* const state = haldor::items::props::ReadInt(value) != 0 ? u"running" : u"stopped";
    for (IJXMediaGraph* graph : {source.graphObject.Get(), source.effectContainer.Get()}) {
        if (graph != nullptr) {
            graph->SetText(u"state\\state", state);
        }
    }
    return S_OK;
}

}  // namespace

HRESULT DispatchSourceStream(CVideoSource& source, std::u16string_view name, CString& value,
                             bool get) {
    const FollowUp refresh = [&source] { RequestSourceRefresh(source); };
    const FollowUp applyStreamDelay = [&source] { source.ApplyStreamDelay(); };
    if (name == u"hwencoder") {
        if (!get) {
            return E_INVALIDARG;
        }
        value = EncodesInHardware(source) ? u"1" : u"0";
        return S_OK;
    }
    if (name == u"StreamDelay") {
        return AccessNonNegativeInt64(source.StreamDelay, value, get, applyStreamDelay);
    }
    if (name == u"ReduceDelay") {
        return AccessInt(source.ReduceDelay, value, get, applyStreamDelay);
    }
    if (name == u"StreamPause") {
        return AccessStreamPause(source, value, get);
    }
    if (name == u"StreamActive") {
        return AccessStreamActive(source, value, get);
    }
    if (name == u"LiveClockSync") {
        return AccessInt(source.LiveClockSync, value, get, refresh);
    }
    if (name == u"LiveDetectSignal") {
        return AccessFlag(source.LiveDetectSignal, value, get, nullptr);
    }
    if (name == u"LiveSrcMode") {
        return AccessInt(source.LiveSrcMode, value, get, refresh);
    }
    if (name == u"FrametimeLimit") {
        return AccessNonNegativeInt64(source.FrametimeLimit, value, get,
                                      [&source] { source.ApplyFrameRateConversion(); });
    }
    return kSourcePropertyNotFound;
}

}  // namespace haldor::sources::props
