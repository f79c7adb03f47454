// The sound names of a source: its audio text, level, muting, output device, delay and gain,
// and whether its graph has sound at all. Each set stores the setting and pushes it to the
// running objects through its applier.
#include <algorithm>
#include <string_view>

#include "app/main_dialog.h"
#include "engines/mediagraph/media_graph.h"
#include "platform/com/com_ptr.h"
#include "platform/text/number_parse.h"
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

HRESULT DispatchSourceAudio(CVideoSource& source, std::u16string_view name, CString& value,
                            bool get) {
    const FollowUp applyVolume = [&source] { source.ApplyVolume(); };
    const FollowUp applyGain = [&source] { source.ApplyAudioGain(); };
    if (name == u"itemaudio") {
        return AccessText(source.itemaudio, value, get,
                          [&source] { RequestSourceRefresh(source); });
    }
    if (name == u"audioavail") {
        if (!get) {
            return E_INVALIDARG;
        }
        value = HasAudioOutput(source) ? u"1" : u"0";
        return S_OK;
    }
    if (name == u"volume") {
        return AccessInt(source.volume, value, get, applyVolume);
    }
    if (name == u"mute") {
        return AccessFlag(source.mute, value, get, applyVolume);
    }
    if (name == u"mutespk") {
        return AccessInt(source.mutespk, value, get, applyVolume);
    }
    if (name == u"keepaudio") {
        return AccessFlag(source.keepaudio, value, get, applyVolume);
    }
    if (name == u"sounddev") {
        return AccessInt(source.sounddev, value, get, [&source] {
            if (source.owner != nullptr && source.owner->m_trackMode != 0) {
                source.ApplyAudioRenderer();
            } else {
                RequestSourceRefresh(source);
            }
        });
    }
    if (name == u"AudioDelay") {
        return AccessNonNegativeInt64(source.AudioDelay, value, get,
                                      [&source] { source.ApplyAudioDelay(); });
    }
    if (name == u"AudioGainEnable") {
        return AccessFlag(source.AudioGainEnable, value, get, applyGain);
    }
    if (name == u"AudioGain") {
        return get ? AccessInt(source.AudioGain, value, true, nullptr)
                   : SetAudioGain(source, value);
    }
    if (name == u"AudioGainLatency") {
        return get ? AccessInt(source.AudioGainLatency, value, true, nullptr)
                   : SetAudioGainLatency(source, value);
    }
    return kSourcePropertyNotFound;
}

}  // namespace haldor::sources::props
