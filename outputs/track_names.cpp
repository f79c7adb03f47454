#include "outputs/track_names.h"

#include <utility>
#include <vector>

#include "common/util/text_split.h"
#include "platform/text/number_parse.h"

namespace {

// The product's own stream renderer endpoint, by its friendly name (two blanks between words):
// what it plays goes to the stream only.
constexpr const WCHAR* kStreamRendererName = u"Zorvic  Stream  Audio  Renderer";
constexpr const WCHAR* kStreamOnlyTrackName = u"Stream Only Audio";
constexpr const WCHAR* kUnknownDeviceTrackName = u"Unknown device";

bool IsDefaultDevice(const CString& source) {
    return source == u"default" || source.Left(8) == u"default:";
}

// "default:N": N read as a number names an input device unless it is 0 (or missing).
bool DefaultDeviceIsInput(const CString& source) {
    std::vector<CString> parts;
    SplitStringToVector(parts, source, u':');
    return parts.size() >= 2 && ParseLong(parts[1].GetString(), 10) != 0;
}

}  // namespace

AudioEngineTrackNamer::AudioEngineTrackNamer(EndpointEnumerator enumerateEndpoints, Rules rules)
    : m_enumerateEndpoints(std::move(enumerateEndpoints)), m_rules(rules) {}

CString AudioEngineTrackNamer::NameForDefaultDevice(const CString& source) {
    if (m_rules == Rules::AudioEngineObjects) {
        return DefaultDeviceIsInput(source) ? NextInput() : NextPlayback();
    }
    if (source == u"default" || source.Left(9) == u"default:0") {
        return NextPlayback();
    }
    if (source.Left(9) == u"default:1") {
        return NextInput();
    }
    return kUnknownDeviceTrackName;
}

CString AudioEngineTrackNamer::NameFor(const CString& source) {
    const bool engineObjects = m_rules == Rules::AudioEngineObjects;
    if (IsDefaultDevice(source)) {
        return NameForDefaultDevice(source);
    }
    if (source == u"custom") {
        return kStreamOnlyTrackName;
    }
    if (engineObjects && source == u"mix") {
        return u"Stream Mix";
    }
    if (engineObjects && source.Left(4) == u"pid:") {
        return u"Application Audio";
    }
    const CEnumWASAPI_dev* endpoint = FindEndpoint(source);
    if (endpoint == nullptr) {
        return kUnknownDeviceTrackName;
    }
    if ((engineObjects ? endpoint->name : endpoint->adapter) == kStreamRendererName) {
        return kStreamOnlyTrackName;
    }
    if (endpoint->DataFlow == u"Capture") {
        return NextInput();
    }
    if (endpoint->DataFlow == u"Render") {
        return NextPlayback();
    }
    return kUnknownDeviceTrackName;
}

CString AudioEngineTrackNamer::NextPlayback() {
    CString name;
    name.Format(u"Audio Playback #%d", m_playbackCount++);
    return name;
}

CString AudioEngineTrackNamer::NextInput() {
    CString name;
    name.Format(u"Audio Input #%d", m_inputCount++);
    return name;
}

const CEnumWASAPI_dev* AudioEngineTrackNamer::FindEndpoint(const CString& id) {
    if (!m_endpoints) {
        m_endpoints.emplace();
        // A list that cannot be had names no endpoint: its tracks are unknown devices.
        if (FAILED(m_enumerateEndpoints(*m_endpoints))) {
            m_endpoints->devices.clear();
        }
    }
    for (const CEnumWASAPI_dev& endpoint : m_endpoints->devices) {
        if (endpoint.id == id) {
            return &endpoint;
        }
    }
    return nullptr;
}
