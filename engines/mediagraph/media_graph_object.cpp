#include "engines/mediagraph/media_graph_object.h"

#include <algorithm>
#include <numeric>

#include "common/xml/xml_path.h"
#include "engines/mediagraph/graph_output_pin.h"
#include "engines/mediagraph/graph_source.h"
#include "engines/mediagraph/media_graph_module.h"
#include "engines/mediagraph/stream_dump_file.h"
#include "engines/mediagraph/value_text.h"
#include "platform/clock/clock.h"
#include "platform/com/error_info.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/dshow/media_type_entries.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph {
namespace {

constexpr REFERENCE_TIME kUnitsPerMs = 10000;
// How soon a paused graph looks again for the picture of its position while it is decoded.
constexpr DWORD kPausedPictureRetryMs = 100;
constexpr LONG kMinVolume = -10000;

struct GraphList {
    std::mutex lock;
    std::vector<const MediaGraph*> graphs;
};

GraphList& Graphs() {
    static GraphList list;
    return list;
}

std::u16string_view StateText(RunState state) {
    switch (state) {
        case RunState::Running:
            return u"running";
        case RunState::Paused:
            return u"paused";
        case RunState::Stopped:
            break;
    }
    return u"stopped";
}

std::optional<RunState> StateNamed(std::u16string_view text) {
    for (RunState state : {RunState::Running, RunState::Paused, RunState::Stopped}) {
        if (text == StateText(state)) {
            return state;
        }
    }
    return std::nullopt;
}

std::u16string JoinedTexts(const std::vector<std::u16string>& texts) {
    std::u16string joined;
    for (const std::u16string& text : texts) {
        joined += (joined.empty() ? u"" : u",") + text;
    }
    return joined;
}

// Where a graph reading stream dumps has them attached.
constexpr const WCHAR* kDumpSourceNames[] = {u"Splitter:SourceVideoGraph", u"Splitter:Source",
                                             u"Splitter:SourceAudioGraph"};

// A graph reading stream dumps has them all once every dump source it reads has handed over
// what it held. Calls into the attached objects: outside the graph's lock.
bool DumpsHandedOver(const std::vector<ComPtr<IUnknown>>& sources) {
    bool any = false;
    for (const ComPtr<IUnknown>& source : sources) {
        ComPtr<IJXStreamDumpSource> dump;
        LONG done = 0;
        if (SUCCEEDED(source.As(&dump))) {
            if (FAILED(dump->GetDumpState(&done)) || done == 0) {
                return false;
            }
            any = true;
        }
    }
    return any;
}

// The effect id of "effect\<id>\enable" (compared without case), where the id is one path part:
// "effect\a\b\enable" names no effect, so a path cannot reach a part by a name of its own making.
std::optional<std::u16string> EffectSwitchId(std::u16string_view path) {
    constexpr std::u16string_view kPrefix = u"effect\\";
    constexpr std::u16string_view kSuffix = u"\\enable";
    const std::u16string key = LowerCase(path);
    if (key.size() <= kPrefix.size() + kSuffix.size() || !key.starts_with(kPrefix) ||
        !key.ends_with(kSuffix)) {
        return std::nullopt;
    }
    std::u16string_view id =
        path.substr(kPrefix.size(), path.size() - kPrefix.size() - kSuffix.size());
    if (id.find(u'\\') != std::u16string_view::npos) {
        return std::nullopt;
    }
    return std::u16string(id);
}

DWORD MillisecondsFor(REFERENCE_TIME units) {
    REFERENCE_TIME ms = (units + kUnitsPerMs - 1) / kUnitsPerMs;
    return static_cast<DWORD>(std::clamp<REFERENCE_TIME>(ms, 1, 60000));
}

// Until the start of the next period of `frameTime` after `position`. Ticks come at the starts
// of periods, not a period after the last tick: ticks that drift by their rounding would now and
// then find two periods due, and a writer gives the older one a picture taken after its time.
DWORD WaitForNextPeriod(REFERENCE_TIME position, REFERENCE_TIME frameTime) {
    return MillisecondsFor(frameTime - position % frameTime);
}

}  // namespace

MediaGraph::MediaGraph(const CLSID& graphClass)
    : m_class(graphClass),
      m_journal(std::make_shared<CallJournal>()),
      m_live(LiveObjects(), this, "graph"),
      m_worker([this] { return Tick(); }) {
    std::lock_guard lock(Graphs().lock);
    Graphs().graphs.push_back(this);
}

MediaGraph::~MediaGraph() {
    // The worker reads this graph until it has ended.
    m_worker.Shutdown();
    if (m_writer) {
        // A host that still holds the writer gets a finished recording and no more events. The
        // sound still held back goes in first.
        m_writer->SetEventSink(nullptr);
        if (m_recordingWriter == m_writer.Get()) {
            m_writer->StopRecording();
        }
        m_writer->CancelRecording();
    }
    std::lock_guard lock(Graphs().lock);
    std::erase(Graphs().graphs, this);
}

void MediaGraph::Record(std::string operation, std::string arguments, HRESULT result) {
    {
        std::lock_guard lock(m_mirrorLock);
        if (m_mirror) {
            m_mirror->Record(m_mirrorName, operation, arguments, result);
        }
    }
    m_journal->Record({}, std::move(operation), std::move(arguments), result);
}

void MediaGraph::MirrorJournal(std::shared_ptr<CallJournal> journal, std::string name) {
    std::lock_guard lock(m_mirrorLock);
    m_mirror = std::move(journal);
    m_mirrorName = std::move(name);
}

void MediaGraph::Deliver(const std::vector<GraphEvent>& events) {
    for (const GraphEvent& event : events) {
        m_events.Push(event);
    }
}

// ---- Values ----

std::optional<std::u16string> MediaGraph::ValueLocked(std::u16string_view path) const {
    auto found = m_values.find(LowerCase(path));
    if (found != m_values.end()) {
        return found->second;
    }
    if (m_configuration) {
        // Paths into the configuration follow the XML path grammar of the path documents.
        if (xml::Node attribute =
                xml::FindXmlPathAttribute(m_configuration->document->DocumentElement(), path)) {
            return attribute.Text().str();
        }
    }
    return std::nullopt;
}

HRESULT MediaGraph::GetInt(const WCHAR* path, LONG* value) {
    if (path == nullptr || value == nullptr) {
        return E_POINTER;
    }
    std::u16string key = LowerCase(path);
    std::lock_guard lock(m_lock);
    if (key == u"state\\complete") {
        *value = m_complete ? 1 : 0;
        return S_OK;
    }
    if (key == u"source\\interleaved") {
        *value = m_media.interleaved ? 1 : 0;
        return S_OK;
    }
    std::optional<std::u16string> text = ValueLocked(path);
    if (!text) {
        return E_INVALIDARG;
    }
    *value = static_cast<LONG>(LeadingNumber(*text));
    return S_OK;
}

HRESULT MediaGraph::SetInt(const WCHAR* path, LONG value) {
    if (path == nullptr) {
        return E_POINTER;
    }
    std::u16string key = LowerCase(path);
    std::string arguments = Utf16ToUtf8(path) + "=" + std::to_string(value);
    if (std::optional<std::u16string> effectId = EffectSwitchId(path)) {
        const std::u16string& effectName = *effectId;
        ComPtr<IJXEffectSettings> effect;
        bool attached = false;
        {
            std::lock_guard lock(m_lock);
            auto part = m_parts.find(u"Effect:" + effectName);
            if (part != m_parts.end()) {
                part->second->QueryInterface(uuidof<IJXEffectSettings>(),
                                             reinterpret_cast<void**>(effect.GetAddressOf()));
            } else if (m_attached.contains(std::u16string(kAttachedEffectPrefix) + effectName)) {
                // A host-made effect is switched where the graph's pictures pass it.
                AttachedEffectSwitches(m_attached, m_effectSwitches);
                m_effectSwitches[effectName]->store(value != 0);
                attached = true;
            }
        }
        // A graph without that effect leaves the setting without effect.
        HRESULT hr = effect ? effect->SetInt(u"enable", value) : (attached ? S_OK : S_FALSE);
        Record("SetInt", arguments, hr);
        return hr;
    }
    HRESULT hr = S_OK;
    {
        std::lock_guard lock(m_lock);
        if (key == u"target\\audio\\volume" && (value < kMinVolume || value > 0)) {
            hr = E_INVALIDARG;
        } else if (key == u"state\\complete") {
            // The host's completion value, set on every member at each scene load and before a
            // stinger plays. The media still completes at its end, once, so that the host's
            // finish action (a loop, the next playlist file) follows.
        } else if (key != u"stats\\update" && key != u"target\\video\\update") {
            m_values[key] = NumberText(value);
        }
    }
    Record("SetInt", arguments, hr);
    return hr;
}

HRESULT MediaGraph::GetInt64(const WCHAR* path, LONGLONG* value) {
    if (path == nullptr || value == nullptr) {
        return E_POINTER;
    }
    std::u16string key = LowerCase(path);
    std::lock_guard lock(m_lock);
    if (key == u"state\\run") {
        *value = m_startTime;
    } else if (key == u"stats\\graphtime" || key == u"stats\\time2") {
        *value = PositionLocked(GetTickCount64());
    } else if (key == u"params\\event\\handle") {
        *value = static_cast<LONGLONG>(reinterpret_cast<INT_PTR>(m_events.Handle()));
    } else if (std::optional<std::u16string> text = ValueLocked(path)) {
        *value = LeadingNumber(*text);
    } else {
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT MediaGraph::SetInt64(const WCHAR* path, LONGLONG value) {
    if (path == nullptr) {
        return E_POINTER;
    }
    std::u16string key = LowerCase(path);
    bool moved = false;
    bool started = false;
    {
        std::lock_guard lock(m_lock);
        if (key == u"stats\\graphtime") {
            LONGLONG duration = m_media.duration;
            m_position = std::max<LONGLONG>(0, duration > 0 ? std::min(value, duration) : value);
            m_anchorMs = GetTickCount64();
            m_complete = m_complete && duration > 0 && m_position >= duration;
            moved = true;
        } else if (key == u"state\\run") {
            // A start time runs a built graph from that time: the later members of a sync
            // group start on the first member's clock.
            started =
                m_built && m_state != RunState::Running && SUCCEEDED(SetStateLocked(u"running"));
            m_startTime = value;
        } else {
            m_values[key] = NumberText(value);
        }
    }
    Record("SetInt64", Utf16ToUtf8(path) + "=" + std::to_string(value), S_OK);
    if (started) {
        m_worker.Wake();
    } else if (moved && m_worker.IsRunning()) {
        m_worker.Wake();
    }
    return S_OK;
}

HRESULT MediaGraph::GetText(const WCHAR* path, BSTR* text) {
    if (path == nullptr || text == nullptr) {
        return E_POINTER;
    }
    *text = nullptr;
    std::u16string key = LowerCase(path);
    std::u16string value;
    {
        std::lock_guard lock(m_lock);
        if (key == u"state\\state") {
            value = StateText(m_state);
        } else if (key == u"source\\interleaved") {
            value = m_media.interleaved ? u"1" : u"0";
        } else if (std::optional<std::u16string> found = ValueLocked(path)) {
            value = std::move(*found);
        } else if (key != u"state\\runerror") {
            return E_INVALIDARG;
        }
    }
    return NewBstr(value, text);
}

HRESULT MediaGraph::SetText(const WCHAR* path, const WCHAR* text) {
    if (path == nullptr) {
        return E_POINTER;
    }
    std::u16string key = LowerCase(path);
    std::u16string value = TextOf(text);
    std::string arguments = Utf16ToUtf8(path) + "=" + Utf16ToUtf8(value);
    HRESULT hr = S_OK;
    bool wakeWorker = false;
    {
        std::lock_guard lock(m_lock);
        if (key == u"state\\state") {
            hr = SetStateLocked(value);
            wakeWorker = SUCCEEDED(hr);
        } else if (key == u"target\\file" && text != nullptr && ValueLocked(key) != value) {
            m_values[key] = value;
            m_recordingChange = PositionLocked(GetTickCount64());
            wakeWorker = true;
        } else if (text == nullptr) {
            m_values.erase(key);
        } else {
            m_values[key] = value;
        }
    }
    Record("SetText", arguments, hr);
    if (wakeWorker) {
        m_worker.Wake();
    }
    return hr;
}

HRESULT MediaGraph::GetPair(const WCHAR* path, LONG* first, LONG* second) {
    if (path == nullptr || first == nullptr || second == nullptr) {
        return E_POINTER;
    }
    std::u16string key = LowerCase(path);
    std::lock_guard lock(m_lock);
    std::optional<std::pair<LONG, LONG>> size;
    for (const devices::MediaTypeEntry& stream : m_media.streams) {
        if (stream.majortype == MEDIATYPE_Video && (size = VideoSizeOf(stream))) {
            break;
        }
    }
    std::optional<std::pair<LONG, LONG>> answer;
    if (key == u"target\\video\\native") {
        answer = size;
    } else if (key == u"target\\video\\aspect") {
        answer = m_media.aspect;
        if (!answer && size && size->first > 0 && size->second > 0) {
            LONG divisor = std::gcd(size->first, size->second);
            answer = std::pair<LONG, LONG>(size->first / divisor, size->second / divisor);
        }
    } else {
        return E_INVALIDARG;
    }
    if (!answer) {
        return E_FAIL;
    }
    *first = answer->first;
    *second = answer->second;
    return S_OK;
}

// ---- Loading and building ----

HRESULT MediaGraph::FailLocked(HRESULT result, const std::string& reason,
                               std::vector<GraphEvent>& events) {
    m_values[u"state\\runerror"] = Utf8ToUtf16(reason);
    events.push_back({EC_ERRORABORT, static_cast<LONG_PTR>(result), 0});
    // The caller's thread learns why too, as a failing component tells its caller.
    return com::FailBecause(result, u"the media graph failed: " + Utf8ToUtf16(reason));
}

void MediaGraph::ClearBuildLocked(Retired& retired) {
    for (auto& [name, part] : m_parts) {
        retired.push_back(std::move(part));
    }
    m_parts.clear();
    if (m_writer) {
        // Cancelled, not stopped: stopping waits for a picture being taken, which may wait for
        // the render engine, and this runs under the graph's lock.
        m_writer->SetEventSink(nullptr);
        m_writer->CancelRecording();
        retired.emplace_back(static_cast<IJXWriterControl*>(m_writer.Get()));
        m_writer = nullptr;
        // A writer built later at the same address is another writer with a recording of its own.
        ++m_run;
    }
    if (m_grab) {
        retired.emplace_back(static_cast<IBaseFilter*>(m_grab.Get()));
        m_grab = nullptr;
    }
    for (ComPtr<LoopbackMixFilter>& mixer : m_mixers) {
        retired.emplace_back(static_cast<IBaseFilter*>(mixer.Get()));
    }
    m_mixers.clear();
    m_built = false;
    m_writerFeedsDelays = false;
    m_writesStreamDumps = false;
    m_state = RunState::Stopped;
    m_position = 0;
    m_complete = false;
    m_deviceLostSent = false;
}

HRESULT MediaGraph::LoadLocked(const std::u16string& text, std::vector<GraphEvent>& events,
                               Retired& retired) {
    ClearBuildLocked(retired);
    m_configuration.reset();
    m_loadedText.clear();
    m_media = {};
    m_values.clear();
    if (HRESULT scripted = ScriptedFailure("Load", m_class); FAILED(scripted)) {
        return FailLocked(scripted, "Load failed", events);
    }
    GraphConfiguration parsed;
    ParseResult result = ParseGraphConfiguration(text.c_str(), &parsed);
    if (FAILED(result.result)) {
        return FailLocked(result.result, "configuration: " + result.error, events);
    }
    // Set before the source is opened, so a failing source is announced too.
    m_events.SetTarget(parsed.event);
    SourceResult source = OpenSource(parsed);
    if (FAILED(source.result)) {
        return FailLocked(source.result, "source: " + source.error, events);
    }
    m_media = std::move(source.media);
    std::u16string videoDecoders = JoinedTexts(m_media.videoDecoders);
    std::u16string audioDecoders = JoinedTexts(m_media.audioDecoders);
    std::optional<DecoderLists> lists = DecoderListsOf(m_class);
    const xml::Node extreader =
        xml::FindXmlPathAttribute(parsed.document->DocumentElement(), u"source\\extreader");
    if (extreader && extreader.Text().str() == u"1") {
        if (std::optional<DecoderLists> reader = ExternalReaderDecoderLists()) {
            lists = std::move(reader);
        }
    }
    if (lists) {
        videoDecoders = lists->video;
        audioDecoders = lists->audio;
    }
    m_values[u"videostream\\decoders"] = videoDecoders;
    m_values[u"audiostream\\decoders"] = audioDecoders;
    m_values[u"target\\audio\\volume"] = u"0";
    m_values[u"source\\mute"] = u"0";
    if (source.hardwareDump) {
        m_values[u"source\\hwdump"] = *source.hardwareDump;
    }
    m_configuration = std::move(parsed);
    m_loadedText = text;
    return S_OK;
}

HRESULT MediaGraph::BuildLocked(const std::u16string& text, std::vector<GraphEvent>& events,
                                Retired& retired) {
    if (HRESULT scripted = ScriptedFailure("Build", m_class); FAILED(scripted)) {
        ClearBuildLocked(retired);
        return FailLocked(scripted, "Build failed", events);
    }
    if (!m_configuration || text != m_loadedText) {
        HRESULT hr = LoadLocked(text, events, retired);
        if (FAILED(hr)) {
            return hr;
        }
    }
    ClearBuildLocked(retired);
    BuiltParts built = BuildParts(*m_configuration, m_media, m_attached, m_journal);
    if (FAILED(built.result)) {
        return FailLocked(built.result, "build: " + built.error, events);
    }
    m_parts = std::move(built.parts);
    m_writer = std::move(built.writer);
    m_writerFeedsDelays = built.writerFeedsDelays;
    m_writesStreamDumps = built.writesStreamDumps;
    if (m_writer) {
        m_writer->SetEventSink([this](const GraphEvent& event) { m_events.Push(event); });
    }
    m_grab = std::move(built.grab);
    m_mixers = std::move(built.mixers);
    m_built = true;
    ++m_builds;
    m_anchorMs = GetTickCount64();
    return S_OK;
}

HRESULT MediaGraph::Load(const WCHAR* configuration) {
    return RunConfigurationStep("Load", configuration,
                                [this](const std::u16string& text, auto& events, auto& retired) {
                                    return LoadLocked(text, events, retired);
                                });
}

HRESULT MediaGraph::Build(const WCHAR* configuration) {
    return RunConfigurationStep("Build", configuration,
                                [this](const std::u16string& text, auto& events, auto& retired) {
                                    return BuildLocked(text, events, retired);
                                });
}

HRESULT MediaGraph::ReloadConfiguration(const WCHAR* configuration) {
    std::u16string loaded;
    if (configuration == nullptr) {
        std::lock_guard lock(m_lock);
        if (m_loadedText.empty()) {
            return E_UNEXPECTED;
        }
        loaded = m_loadedText;
    }
    return RunConfigurationStep(
        "ReloadConfiguration", configuration != nullptr ? configuration : loaded.c_str(),
        [this](const std::u16string& text, auto& events, auto& retired) {
            m_loadedText.clear();  // reopen the source: a device setting changed
            return BuildLocked(text, events, retired);
        });
}

template <typename Step>
HRESULT MediaGraph::RunConfigurationStep(const char* operation, const WCHAR* configuration,
                                         Step step) {
    if (configuration == nullptr) {
        return E_POINTER;
    }
    std::vector<GraphEvent> events;
    Retired retired;
    HRESULT hr;
    {
        std::lock_guard lock(m_lock);
        hr = step(configuration, events, retired);
    }
    Record(operation, Utf16ToUtf8(configuration), hr);
    Deliver(events);
    return hr;
}

// ---- Streams ----

HRESULT MediaGraph::GetVideoStreamCount(LONG* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    *count = m_media.VideoStreamCount();
    return S_OK;
}

HRESULT MediaGraph::GetAudioStreamCount(LONG* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    *count = m_media.AudioStreamCount();
    return S_OK;
}

HRESULT MediaGraph::GetStream(LONG index, AM_MEDIA_TYPE** type) {
    if (type == nullptr) {
        return E_POINTER;
    }
    *type = nullptr;
    std::lock_guard lock(m_lock);
    if (index < 0 || static_cast<std::size_t>(index) >= m_media.streams.size()) {
        return E_INVALIDARG;
    }
    *type = devices::NewMediaType(m_media.streams[static_cast<std::size_t>(index)]);
    return *type != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT MediaGraph::GetOutputStreamCount(LONG* count) {
    if (count == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    *count = static_cast<LONG>(m_media.streams.size());
    return S_OK;
}

HRESULT MediaGraph::GetOutputStream(LONG index, IPin** pin) {
    if (pin == nullptr) {
        return E_POINTER;
    }
    *pin = nullptr;
    devices::MediaTypeEntry stream;
    {
        std::lock_guard lock(m_lock);
        if (index < 0 || static_cast<std::size_t>(index) >= m_media.streams.size()) {
            return E_INVALIDARG;
        }
        stream = m_media.streams[static_cast<std::size_t>(index)];
    }
    ComPtr<GraphOutputPin> made(new (std::nothrow)
                                    GraphOutputPin(std::move(stream), u"Out" + NumberText(index)));
    if (!made) {
        return E_OUTOFMEMORY;
    }
    *pin = made.Detach();
    return S_OK;
}

HRESULT MediaGraph::GetDuration(LONGLONG* duration) {
    if (duration == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    *duration = m_media.duration;
    return S_OK;
}

// ---- Parts and attachments ----

HRESULT MediaGraph::FindPart(const WCHAR* name, LONG, IUnknown** part) {
    if (name == nullptr || part == nullptr) {
        return E_POINTER;
    }
    *part = nullptr;
    std::u16string key(name);
    std::lock_guard lock(m_lock);
    for (const NamedObjects* objects : {&m_parts, &m_attached}) {
        auto found = objects->find(key);
        if (found != objects->end()) {
            *part = found->second.Get();
            (*part)->AddRef();
            return S_OK;
        }
    }
    return VFW_E_NOT_FOUND;
}

HRESULT MediaGraph::AttachObject(const WCHAR* name, LONG, IUnknown* object) {
    if (name == nullptr) {
        return E_POINTER;
    }
    ComPtr<IUnknown> previous;
    {
        std::lock_guard lock(m_lock);
        auto found = m_attached.find(name);
        if (found != m_attached.end()) {
            previous = std::move(found->second);
            m_attached.erase(found);
        }
        if (object != nullptr) {
            m_attached.emplace(name, ComPtr<IUnknown>(object));
        }
    }
    Record("AttachObject", Utf16ToUtf8(name) + (object != nullptr ? "" : " (detached)"), S_OK);
    if (m_worker.IsRunning()) {
        m_worker.Wake();  // a paused file shows its picture in a new sink
    }
    return S_OK;
}

HRESULT MediaGraph::GetNextEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, DWORD timeoutMs) {
    if (code == nullptr || param1 == nullptr || param2 == nullptr) {
        return E_POINTER;
    }
    GraphEvent event;
    HRESULT hr = m_events.Next(&event, timeoutMs);
    if (SUCCEEDED(hr)) {
        *code = event.code;
        *param1 = event.param1;
        *param2 = event.param2;
    }
    return hr;
}

HRESULT MediaGraph::GetEventHandle(HANDLE* handle) {
    if (handle == nullptr) {
        return E_POINTER;
    }
    *handle = m_events.Handle();
    return S_OK;
}

HRESULT MediaGraph::ShowFilterProperties(const WCHAR* part, HWND window, LONG flags) {
    if (part == nullptr) {
        return E_POINTER;
    }
    std::u16string name(part);
    std::u16string device;
    bool found;
    {
        std::lock_guard lock(m_lock);
        found = m_parts.contains(name) || m_attached.contains(name);
        if (found && m_configuration) {
            if (name == u"Live:VideoSource" || name == u"Live:VideoCapturePin") {
                device = m_configuration->videoDevice;
            } else if (name == u"Live:AudioSource") {
                device = m_configuration->audioDevice;
            }
        }
    }
    HRESULT hr = VFW_E_NOT_FOUND;
    if (found) {
        // Device filters have their pages; a device that has gone away needs a new graph.
        hr = device.empty() ? S_FALSE : (devices::FindDevice(device) ? S_OK : VFW_E_CANNOT_CONNECT);
    }
    std::string arguments = Utf16ToUtf8(name) + (window != nullptr ? " page shown" : " asked") +
                            " flags=" + std::to_string(flags);
    Record("ShowFilterProperties", arguments, hr);
    return hr;
}

// ---- Sound ----

HRESULT MediaGraph::ReadSamples(LONGLONG time, LONG frames, float* samples) {
    if (samples == nullptr) {
        return E_POINTER;
    }
    if (frames < 0 || frames > kMaxReadFrames) {
        return E_INVALIDARG;
    }
    std::fill(samples, samples + static_cast<std::size_t>(frames) * kMixChannels, 0.0f);
    std::vector<ComPtr<LoopbackMixFilter>> mixers;
    {
        std::lock_guard lock(m_lock);
        if (m_state != RunState::Running) {
            return S_OK;
        }
        mixers = m_mixers;
    }
    const LONGLONG first = MixFrameAt(time);
    for (const ComPtr<LoopbackMixFilter>& mixer : mixers) {
        mixer->AddSound(first, static_cast<std::size_t>(frames), samples);
    }
    return S_OK;
}

// ---- Running ----

REFERENCE_TIME MediaGraph::PositionLocked(ULONGLONG nowMs) const {
    if (m_state != RunState::Running) {
        return m_position;
    }
    REFERENCE_TIME position =
        m_position + static_cast<REFERENCE_TIME>(nowMs - m_anchorMs) * kUnitsPerMs;
    return m_media.duration > 0 ? std::min(position, m_media.duration) : position;
}

REFERENCE_TIME MediaGraph::FrameTimeLocked() const {
    for (const devices::MediaTypeEntry& stream : m_media.streams) {
        if (std::optional<REFERENCE_TIME> frameTime = FrameTimeOf(stream);
            frameTime && *frameTime > 0) {
            return *frameTime;
        }
    }
    return kDefaultFrameTime;
}

HRESULT MediaGraph::SetStateLocked(std::u16string_view text) {
    std::optional<RunState> state = StateNamed(text);
    if (!state) {
        return E_INVALIDARG;
    }
    if (!m_built) {
        return E_UNEXPECTED;
    }
    if (*state == RunState::Running) {
        if (HRESULT scripted = ScriptedFailure("Run", m_class); FAILED(scripted)) {
            m_values[u"state\\runerror"] = u"the graph cannot run";
            return scripted;
        }
    }
    ULONGLONG now = GetTickCount64();
    m_position = PositionLocked(now);
    m_anchorMs = now;
    if (*state == RunState::Running && m_state != RunState::Running) {
        m_startTime = static_cast<LONGLONG>(now) * kUnitsPerMs;
    }
    if (*state != RunState::Stopped && m_state == RunState::Stopped) {
        ++m_run;
        m_recordingChange = m_position;
    }
    m_state = *state;
    return S_OK;
}

FrameSource MediaGraph::FrameSourceLocked() const {
    FrameSource source;
    if (m_media.VideoStreamCount() == 0) {
        return source;
    }
    // Looked up on every tick: the name is made once, not as a temporary of each look-up.
    static const std::u16string kAllocatorName = u"Render:VMR9Allocator";
    if (auto allocator = m_attached.find(kAllocatorName); allocator != m_attached.end()) {
        source.allocator = allocator->second;
    }
    source.grab = m_grab;
    if (std::optional<std::pair<LONG, LONG>> size = VideoSizeOf(m_media.streams.front())) {
        source.width = size->first;
        source.height = size->second < 0 ? -size->second : size->second;
    }
    source.colour = m_media.colour;
    source.testPattern = m_media.testPattern;
    source.frameTime = FrameTimeLocked();
    if (m_media.decodable && m_configuration && m_configuration->sourceType == SourceType::File &&
        !m_configuration->videoFile.empty() && !IsNetworkAddress(m_configuration->videoFile.path)) {
        source.mediaFile = m_configuration->videoFile.path;
        source.build = m_builds;
    }
    return source;
}

SoundSource MediaGraph::SoundSourceLocked() const {
    SoundSource source;
    if (m_media.AudioStreamCount() == 0 || !m_media.decodable || !m_configuration ||
        m_configuration->sourceType != SourceType::File) {
        return source;
    }
    // Looked up on every tick: the name is made once, not as a temporary of each look-up.
    static const std::u16string kRendererName = u"Render:AudioRenderer";
    auto renderer = m_parts.find(kRendererName);
    if (renderer == m_parts.end()) {
        return source;
    }
    source.renderer = renderer->second;
    source.device = ValueLocked(u"target\\audio\\wasapi").value_or(std::u16string());
    const MediaPath& file = m_configuration->audioFile.empty() ? m_configuration->videoFile
                                                               : m_configuration->audioFile;
    if (!file.empty() && !IsNetworkAddress(file.path)) {
        source.mediaFile = file.path;
        source.build = m_builds;
    }
    const LONG volume = static_cast<LONG>(
        LeadingNumber(ValueLocked(u"target\\audio\\volume").value_or(std::u16string())));
    const bool mute = LeadingNumber(ValueLocked(u"source\\mute").value_or(std::u16string())) != 0;
    source.gain = SoundGain(volume, mute);
    return source;
}

MediaGraph::WriterTick MediaGraph::WriterTickLocked(REFERENCE_TIME position) {
    WriterTick tick;
    // A paused graph keeps its recording open: it goes on where it paused.
    const bool records = m_state != RunState::Stopped && m_writer && m_configuration &&
                         (m_configuration->targetType == u"file" || m_writerFeedsDelays);
    // A new "target\file" while the graph runs or pauses moves the recording to that file: the
    // current one is finished and the next one starts at once.
    std::u16string target = ValueLocked(u"target\\file").value_or(std::u16string());
    const bool current = m_writer.Get() == m_recordingWriter && m_run == m_recordingRun &&
                         target == m_recordingTarget;
    tick.stop = m_recordingWriter != nullptr && (!records || !current);
    tick.start = records && !current;
    if (tick.stop || tick.start) {
        tick.writer = m_writer;
    }
    tick.changeAt = tick.start ? std::min(m_recordingChange, position) : position;
    if (tick.start) {
        m_recordingTarget = target;
        tick.source.targetText = std::move(target);
        tick.source.frameTime = m_configuration->targetFrameTime.value_or(0);
        const FrameSource frame = FrameSourceLocked();
        tick.source.width = frame.width;
        tick.source.height = frame.height;
        tick.attached = m_attached;
        tick.effectSwitches = AttachedEffectSwitches(m_attached, m_effectSwitches);
        tick.streamFrameTime = FrameTimeLocked();
        tick.run = m_run;
    }
    return tick;
}

void MediaGraph::DriveWriter(WriterTick& tick, IUnknown* videoSource, REFERENCE_TIME clockOrigin) {
    if (tick.stop && m_recordingWriter != nullptr) {
        // The writer recording now may have been replaced: it was stopped when it was retired.
        if (tick.writer.Get() == m_recordingWriter) {
            // The pictures before the change still belong to the recording that ends; the one
            // that begins takes them from the change on.
            if (tick.changeAt > 0) {
                tick.writer->Advance(tick.changeAt - 1, clockOrigin, videoSource);
            }
            tick.writer->StopRecording();
        }
        m_recordingWriter = nullptr;
        m_recordingFrameTime = 0;
    }
    if (tick.start) {
        tick.source.feed = FindSplitterFeed(tick.attached);
        tick.source.sound = SoundSourceOf(tick.attached);
        tick.source.effects = FindFrameEffects(tick.attached, tick.effectSwitches);
        if (tick.source.frameTime <= 0) {
            tick.source.frameTime = tick.source.feed.frameTime.value_or(tick.streamFrameTime);
        }
        m_recordingFrameTime = tick.source.frameTime;
        tick.writer->StartRecording(std::move(tick.source), tick.changeAt);
        m_recordingWriter = tick.writer.Get();
        m_recordingRun = tick.run;
    }
}

DWORD MediaGraph::Tick() {
    std::vector<GraphEvent> events;
    ComPtr<FileWriter> writer;
    ComPtr<IUnknown> videoSource;
    std::vector<ComPtr<IUnknown>> dumpCandidates;
    std::optional<std::u16string> dumpFile;  // where a graph reading stream dumps writes them
    WriterTick writerTick;
    std::u16string watchedDevice;
    REFERENCE_TIME position;
    FrameSource frameSource;
    SoundSource soundSource;
    DWORD waitMs;
    REFERENCE_TIME clockOrigin;
    {
        std::unique_lock lock(m_lock);
        const ULONGLONG now = GetTickCount64();
        position = PositionLocked(now);
        clockOrigin = static_cast<REFERENCE_TIME>(now) * kUnitsPerMs - position;
        writerTick = WriterTickLocked(position);
        videoSource = VideoSourceOf(m_attached);
        if (m_state != RunState::Running) {
            const bool stopped = m_state == RunState::Stopped;
            if (!stopped) {
                frameSource = FrameSourceLocked();
            }
            lock.unlock();
            DriveWriter(writerTick, videoSource.Get(), clockOrigin);
            if (stopped) {
                m_output.End();
                m_sound.End();
                return INFINITE;
            }
            return m_output.ShowPaused(frameSource, position) ? INFINITE : kPausedPictureRetryMs;
        }
        LONGLONG duration = m_media.duration;
        if (duration > 0 && position >= duration && !m_complete) {
            m_complete = true;
            events.push_back({EC_COMPLETE, S_OK, 0});
        }
        for (const auto& [name, level] : m_meterLevels) {
            auto part = m_parts.find(name);
            LONG_PTR meter =
                part != m_parts.end() ? reinterpret_cast<LONG_PTR>(part->second.Get()) : 0;
            events.push_back({EC_METER_LEVEL, level, meter});
        }
        if (m_configuration && m_configuration->sourceType == SourceType::Live &&
            !m_deviceLostSent) {
            watchedDevice = m_configuration->videoDevice;
        }
        writer = m_writer;
        for (const WCHAR* name : kDumpSourceNames) {
            if (auto attached = m_attached.find(name); attached != m_attached.end()) {
                dumpCandidates.push_back(attached->second);
            }
        }
        if (m_writesStreamDumps && !m_complete) {
            dumpFile = ValueLocked(u"target\\file").value_or(std::u16string());
        }
        frameSource = FrameSourceLocked();
        frameSource.clockOrigin = clockOrigin;
        soundSource = SoundSourceLocked();
        waitMs = WaitForNextPeriod(position, FrameTimeLocked());
        if (duration > 0 && position < duration) {
            waitMs = std::min(waitMs, MillisecondsFor(duration - position));
        }
    }
    if (!watchedDevice.empty() && !devices::FindDevice(watchedDevice)) {
        std::lock_guard lock(m_lock);
        if (!m_deviceLostSent) {
            m_deviceLostSent = true;
            events.push_back({EC_DEVICE_LOST, 0, 0});
        }
    }
    if (dumpFile) {
        if (std::optional<HRESULT> written = WriteStartedDumps(dumpCandidates, *dumpFile);
            written && FAILED(*written)) {
            std::lock_guard lock(m_lock);
            m_complete = true;
            events.push_back({EC_ERRORABORT, *written, 0});
        }
    }
    if (DumpsHandedOver(dumpCandidates)) {
        std::lock_guard lock(m_lock);
        if (!m_complete) {
            m_complete = true;
            events.push_back({EC_COMPLETE, S_OK, 0});
        }
    }
    DriveWriter(writerTick, videoSource.Get(), clockOrigin);
    if (writer && m_recordingWriter == writer.Get()) {
        writer->Advance(position, clockOrigin, videoSource.Get());
        // A recording at more frames a second than the graph's stream takes a picture on each of
        // its own periods, not the same one for two of them.
        if (m_recordingFrameTime > 0) {
            waitMs = std::min(waitMs, WaitForNextPeriod(position, m_recordingFrameTime));
        }
    }
    m_output.Push(frameSource, position);
    m_sound.Push(soundSource, position, clockOrigin);
    Deliver(events);
    return waitMs;
}

// ---- Test hooks ----

void MediaGraph::SetMeterLevel(const std::u16string& part, LONG level) {
    std::lock_guard lock(m_lock);
    m_meterLevels[part] = level;
}

void MediaGraph::SetDuration(LONGLONG duration) {
    std::lock_guard lock(m_lock);
    m_media.duration = std::max<LONGLONG>(0, duration);
}

HRESULT MediaGraph::GetClassID(CLSID* classId) {
    if (classId == nullptr) {
        return E_POINTER;
    }
    *classId = m_class;
    return S_OK;
}

ComPtr<FileWriter> MediaGraph::Writer() const {
    std::lock_guard lock(m_lock);
    return m_writer;
}

GraphSummary MediaGraph::Summary() const {
    std::lock_guard lock(m_lock);
    GraphSummary summary;
    summary.graphClass = m_class;
    summary.loaded = m_configuration.has_value();
    summary.built = m_built;
    summary.state = m_state;
    for (const auto& [name, part] : m_parts) {
        summary.parts.push_back(name);
    }
    for (const auto& [name, object] : m_attached) {
        summary.attachments.push_back(name);
    }
    return summary;
}

std::vector<GraphSummary> LiveGraphSummaries() {
    std::lock_guard lock(Graphs().lock);
    std::vector<GraphSummary> summaries;
    for (const MediaGraph* graph : Graphs().graphs) {
        summaries.push_back(graph->Summary());
    }
    return summaries;
}

}  // namespace haldor::mediagraph
