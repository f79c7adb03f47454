// The sound names of a source: its audio text, level, muting, output device, delay and gain,
// and whether its graph has sound at all. Each set stores the setting and pushes it to the
// running objects through its applier.
#include <algorithm>
#include <string_view>
#include <vector>

#include "app/main_dialog.h"
#include "engines/mediagraph/media_graph.h"
#include "platform/com/com_ptr.h"
#include "platform/text/number_parse.h"
#include "sources/source_key_table.h"
#include "sources/source_property_families.h"
#include "sources/video_source.h"

namespace haldor::sources::props {
namespace {

constexpr LONGLONG kMaxAudioGain = 128;

// Whether the source's graph plays sound: pages and the web and ActiveX kinds always may, a game
// never through its source; the alternative file graph counts its sound streams, the others
// have an audio renderer part.
bool HasAudioOutput(const CVideoSource& source) {
    if (source.type == SOURCE_KIND_ACTIVEX || source.type == SOURCE_KIND_WEB_PAGE) {
        return true;
    }
    if (source.type == SOURCE_KIND_GAME) {
        return false;
    }
    IJXMediaGraph* const stream = StreamObject(source);
    if (stream == nullptr) {
        return false;
    }
    ComPtr<IPersist> persist;
    CLSID classId = GUID_NULL;
    if (SUCCEEDED(stream->QueryInterface(uuidof<IPersist>(),
                                         reinterpret_cast<void**>(persist.GetAddressOf()))) &&
        SUCCEEDED(persist->GetClassID(&classId)) && classId == CLSID_JXMediaGraphFileA) {
        LONG count = 0;
        return SUCCEEDED(stream->GetAudioStreamCount(&count)) && count != 0;
    }
    ComPtr<IUnknown> renderer;
    return SUCCEEDED(stream->FindPart(u"Render:AudioRenderer", 0, renderer.GetAddressOf())) &&
           renderer;
}

HRESULT SetAudioGain(CVideoSource& source, const CString& value) {
    source.AudioGain =
        static_cast<INT>(std::clamp<LONGLONG>(ParseInt64(value.GetString(), 10), 0, kMaxAudioGain));
    source.ApplyAudioGain();
    return S_OK;
}

HRESULT SetAudioGainLatency(CVideoSource& source, const CString& value) {
    // Kept in 32 bits as the record holds it; only the sign is checked.
    source.AudioGainLatency =
        static_cast<INT>(std::max<LONGLONG>(ParseInt64(value.GetString(), 10), 0));
    source.ApplyAudioGain();
    return S_OK;
}

}  // namespace

void AppendSourceAudioRows(std::vector<SourceKeyRow>& rows) {
    rows.push_back({u"prop:itemaudio",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessText, &CVideoSource::itemaudio, RequestSourceRefresh>,
                    {},
                    u"the sound device that plays with the source (empty: its own sound); a "
                    u"set builds the source again"});
    rows.push_back({u"prop:audioavail",
                    kWholeName,
                    kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        call.value = HasAudioOutput(source) ? u"1" : u"0";
                        return S_OK;
                    },
                    {},
                    u"1 when the source plays sound, else 0"});
    rows.push_back({u"prop:volume",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessInt, &CVideoSource::volume, &CVideoSource::ApplyVolume>,
                    {},
                    u"the sound's level, 0 (silent) to 100 (as recorded)"});
    rows.push_back({u"prop:mute",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessFlag, &CVideoSource::mute, &CVideoSource::ApplyVolume>,
                    {},
                    u"1 mutes the source everywhere, 0 lets it play"});
    rows.push_back({u"prop:mutespk",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessInt, &CVideoSource::mutespk, &CVideoSource::ApplyVolume>,
                    {},
                    u"the speakers alone: -1 as prop:mute (the default), 1 muted, 0 played"});
    rows.push_back({u"prop:keepaudio",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessFlag, &CVideoSource::keepaudio, &CVideoSource::ApplyVolume>,
                    {},
                    u"1 keeps the source's sound playing while no view shows it, 0 not"});
    rows.push_back({u"prop:sounddev",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessInt(source.sounddev, call.value, call.get, [&source] {
                            if (source.owner != nullptr && source.owner->m_trackMode != 0) {
                                source.ApplyAudioRenderer();
                            } else {
                                RequestSourceRefresh(source);
                            }
                        });
                    },
                    {},
                    u"the sound device the source plays to, by number (0 the default)"});
    rows.push_back(
        {u"prop:AudioDelay",
         kWholeName,
         kGetSet,
         StoredSetting<AccessNonNegativeInt64, &CVideoSource::AudioDelay,
                       &CVideoSource::ApplyAudioDelay>,
         {},
         u"how much later the sound plays, in units of 100 ns (a negative number is 0)"});
    rows.push_back(
        {u"prop:AudioGainEnable",
         kWholeName,
         kGetSet,
         StoredSetting<AccessFlag, &CVideoSource::AudioGainEnable, &CVideoSource::ApplyAudioGain>,
         {},
         u"1 raises the sound by prop:AudioGain, 0 not"});
    rows.push_back({u"prop:AudioGain",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return call.get ? AccessInt(source.AudioGain, call.value, true, nullptr)
                                        : SetAudioGain(source, call.value);
                    },
                    {},
                    u"the gain, 0 to 128 (a set beyond is taken to the nearest end)"});
    rows.push_back({u"prop:AudioGainLatency",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return call.get
                                   ? AccessInt(source.AudioGainLatency, call.value, true, nullptr)
                                   : SetAudioGainLatency(source, call.value);
                    },
                    {},
                    u"the gain's look-ahead (a negative number is 0)"});
}

}  // namespace haldor::sources::props
