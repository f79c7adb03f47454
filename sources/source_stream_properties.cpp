// The live-stream names of a source: its hardware encoding, stream delay, the pause bit of its
// stream correction, whether its graph runs, its clock and signal options, its capture mode and
// its frame-time limit.
#include <string_view>
#include <vector>

#include "engines/mediagraph/media_graph.h"
#include "items/item_property_values.h"
#include "platform/com/com_ptr.h"
#include "sources/effect_parts.h"
#include "sources/source_key_table.h"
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

void AppendSourceStreamRows(std::vector<SourceKeyRow>& rows) {
    rows.push_back({u"prop:hwencoder",
                    kWholeName,
                    kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        call.value = EncodesInHardware(source) ? u"1" : u"0";
                        return S_OK;
                    },
                    {SOURCE_KIND_CAPTURE_DEVICE},
                    u"1 when the device encodes its stream itself, else 0"});
    rows.push_back({u"prop:StreamDelay",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessNonNegativeInt64, &CVideoSource::StreamDelay,
                                  &CVideoSource::ApplyStreamDelay>,
                    {SOURCE_KIND_CAPTURE_DEVICE},
                    u"how long the live picture and sound are held back, in units of 100 ns (a "
                    u"negative number is 0)"});
    rows.push_back(
        {u"prop:ReduceDelay",
         kWholeName,
         kGetSet,
         StoredSetting<AccessInt, &CVideoSource::ReduceDelay, &CVideoSource::ApplyStreamDelay>,
         {SOURCE_KIND_CAPTURE_DEVICE},
         u"1 lets the stream correction drop what lags, 0 not"});
    rows.push_back({u"prop:StreamPause",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessStreamPause(source, call.value, call.get);
                    },
                    {SOURCE_KIND_CAPTURE_DEVICE},
                    u"1 holds the live stream's output, 0 lets it run; E_NOTIMPL without a "
                    u"stream correction"});
    rows.push_back({u"prop:StreamActive",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessStreamActive(source, call.value, call.get);
                    },
                    {},
                    u"1 while the source's graph runs or is paused; a set of 1 runs it, 0 stops "
                    u"it"});
    rows.push_back({u"prop:LiveClockSync",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessInt, &CVideoSource::LiveClockSync, RequestSourceRefresh>,
                    {SOURCE_KIND_CAPTURE_DEVICE},
                    u"how the device's clock is followed (0 the default); a set builds the "
                    u"source again"});
    rows.push_back({u"prop:LiveDetectSignal",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessFlag, &CVideoSource::LiveDetectSignal>,
                    {SOURCE_KIND_CAPTURE_DEVICE},
                    u"1 (the default) watches the device for a lost signal, 0 not"});
    rows.push_back({u"prop:LiveSrcMode",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessInt, &CVideoSource::LiveSrcMode, RequestSourceRefresh>,
                    {SOURCE_KIND_CAPTURE_DEVICE},
                    u"how the device is captured (0 the default); a set builds the source again"});
    rows.push_back({u"prop:FrametimeLimit",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessNonNegativeInt64, &CVideoSource::FrametimeLimit,
                                  &CVideoSource::ApplyFrameRateConversion>,
                    {},
                    u"the shortest time between two pictures, in units of 100 ns (0: no limit; a "
                    u"negative number is 0)"});
}

}  // namespace haldor::sources::props
