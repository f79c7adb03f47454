#include "engines/mediagraph/graph_parts.h"

#include <new>

#include "common/xml/xml_path.h"
#include "engines/mediagraph/graph_source.h"
#include "engines/mediagraph/host_filters.h"
#include "engines/mediagraph/loopback_mix_filter.h"
#include "engines/mediagraph/media_graph_module.h"
#include "engines/mediagraph/value_text.h"
#include "platform/base/guid_text.h"
#include "platform/com/class_table.h"
#include "platform/dshow/device_filter.h"

namespace haldor::mediagraph {
namespace {

constexpr LONG kDefaultVideoBitrate = 400000;
constexpr LONG kDefaultAudioBitrate = 128000;
constexpr LONG kDefaultKeyFrameSeconds = 4;
constexpr std::u16string_view kGrabEffect = u"JXVideoGrab";

class PartsBuilder {
public:
    PartsBuilder(const GraphConfiguration& configuration, const MediaInfo& media,
                 const NamedObjects& attached, const std::shared_ptr<CallJournal>& journal)
        : m_configuration(configuration),
          m_media(media),
          m_attached(attached),
          m_journal(journal) {}

    BuiltParts Build() {
        bool built = CheckAttachments() && AddEffects(m_configuration.video) &&
                     AddEffects(m_configuration.audio) && AddLiveParts() && AddRenderers() &&
                     CheckConnections();
        if (!built) {
            m_built.parts.clear();
            m_built.writer = nullptr;
            m_built.grab = nullptr;
        }
        return std::move(m_built);
    }

private:
    bool Fail(HRESULT result, std::string error) {
        m_built.result = result;
        m_built.error = std::move(error);
        return false;
    }

    const IUnknown* Attached(std::u16string_view name) const {
        auto found = m_attached.find(std::u16string(name));
        return found != m_attached.end() ? found->second.Get() : nullptr;
    }

    bool RendersVideo() const {
        const std::u16string& type = m_configuration.targetType;
        return (type == u"render" || type == u"renderdev") && m_configuration.targetRendersVideo &&
               m_media.VideoStreamCount() > 0;
    }

    bool CheckAttachments() {
        if (RendersVideo() && Attached(u"Render:VMR9Allocator") == nullptr) {
            return Fail(E_FAIL, "a rendered video stream needs Render:VMR9Allocator");
        }
        if (m_configuration.sourceType == SourceType::GraphSplitter &&
            Attached(u"Splitter:Source") == nullptr &&
            Attached(u"Splitter:SourceVideoGraph") == nullptr &&
            Attached(u"Splitter:SourceAudioGraph") == nullptr) {
            return Fail(VFW_E_NOT_FOUND, "a graph-splitter source needs Splitter:Source");
        }
        return true;
    }

    template <class T, class... Args>
    ComPtr<T> Make(Args&&... args) {
        return ComPtr<T>(new (std::nothrow) T(std::forward<Args>(args)...));
    }

    void Add(std::u16string name, ComPtr<IUnknown> part) {
        m_journal->Record({}, "Part", Utf16ToUtf8(name), S_OK);
        m_built.parts.emplace(std::move(name), std::move(part));
    }

    bool AddEffects(const StreamConfiguration& stream) {
        for (const EffectConfiguration& effect : stream.effects) {
            std::u16string name = u"Effect:" + effect.id;
            if (m_built.parts.contains(name)) {
                continue;  // the first effect of an id is the one found
            }
            auto attached = m_attached.find(u"EffectUnk:" + effect.id);
            if (attached != m_attached.end()) {
                Add(name, attached->second);
                continue;
            }
            if (effect.id == kGrabEffect && effect.clsid.empty()) {
                if (!AddGrab()) {
                    return false;
                }
                continue;
            }
            if (effect.clsid == kLoopbackMixClass) {
                ComPtr<LoopbackMixFilter> mixer =
                    Make<LoopbackMixFilter>(effect.id, m_journal, CaptureFormat());
                if (!mixer) {
                    return Fail(E_OUTOFMEMORY, "out of memory");
                }
                Add(name, ComPtr<IUnknown>(static_cast<IBaseFilter*>(mixer.Get())));
                m_built.mixers.push_back(std::move(mixer));
                continue;
            }
            CLSID clsid;
            if (!effect.clsid.starts_with(u"{") ||
                FAILED(CLSIDFromString(effect.clsid.c_str(), &clsid))) {
                // Effects named without a class id are the engine's own.
                ComPtr<EffectFilter> own = Make<EffectFilter>(effect.id, GUID_NULL, m_journal);
                if (!own) {
                    return Fail(E_OUTOFMEMORY, "out of memory");
                }
                Add(name, ComPtr<IUnknown>(static_cast<IBaseFilter*>(own.Get())));
                continue;
            }
            ComPtr<IUnknown> created;
            HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IUnknown,
                                          reinterpret_cast<void**>(created.GetAddressOf()));
            if (FAILED(hr)) {
                if (effect.optional) {
                    m_journal->Record({}, "DropEffect", Utf16ToUtf8(effect.id), hr);
                    continue;
                }
                return Fail(hr, "effect " + Utf16ToUtf8(effect.id) + ": class " +
                                    Utf16ToUtf8(effect.clsid) + " is not available");
            }
            Add(name, std::move(created));
        }
        return true;
    }

    // The grab effect, fed by the running graph.
    bool AddGrab() {
        m_built.grab = Make<VideoGrabFilter>(std::u16string(kGrabEffect), m_journal);
        if (!m_built.grab) {
            return Fail(E_OUTOFMEMORY, "out of memory");
        }
        Add(u"Effect:" + std::u16string(kGrabEffect),
            ComPtr<IUnknown>(static_cast<IBaseFilter*>(m_built.grab.Get())));
        return true;
    }

    bool AddLiveParts() {
        if (m_configuration.sourceType != SourceType::Live) {
            return true;
        }
        const std::u16string& video = m_configuration.videoDevice;
        if (!video.empty()) {
            ComPtr<IBaseFilter> filter;
            HRESULT hr = devices::CreateDeviceFilter(
                video, uuidof<IBaseFilter>(), reinterpret_cast<void**>(filter.GetAddressOf()));
            // A device another process holds comes through its channel: this graph has no
            // device filter, pin or crossbar of it.
            if (FAILED(hr) && !ReadsCaptureChannel(m_configuration)) {
                return Fail(hr, "device " + Utf16ToUtf8(video) + " is gone");
            }
            if (filter) {
                Add(u"Live:VideoSource", ComPtr<IUnknown>(filter.Get()));
            }
            // A capture graph always carries the grab effect, named in its configuration or
            // not: it is how the host takes a camera's frames for camera sharing.
            if (!m_built.grab &&
                !m_built.parts.contains(u"Effect:" + std::u16string(kGrabEffect)) && !AddGrab()) {
                return false;
            }
            if (ComPtr<IPin> pin = filter ? FirstOutputPin(filter.Get()) : nullptr) {
                Add(u"Live:VideoCapturePin", ComPtr<IUnknown>(pin.Get()));
            }
            for (int index = 0; filter && index < 2; ++index) {
                ComPtr<IAMCrossbar> crossbar;
                if (SUCCEEDED(
                        devices::CreateDeviceCrossbar(video, index, crossbar.GetAddressOf()))) {
                    Add(index == 0 ? u"Live:VideoCrossbar1" : u"Live:VideoCrossbar2",
                        ComPtr<IUnknown>(crossbar.Get()));
                }
            }
            AddIsolationGraph();
        }
        const std::u16string& audio = m_configuration.audioDevice;
        if (!audio.empty()) {
            ComPtr<IUnknown> filter;
            HRESULT hr = devices::CreateDeviceFilter(
                audio, IID_IUnknown, reinterpret_cast<void**>(filter.GetAddressOf()));
            if (FAILED(hr)) {
                return Fail(hr, "device " + Utf16ToUtf8(audio) + " is gone");
            }
            Add(u"Live:AudioSource", std::move(filter));
        }
        return true;
    }

    static ComPtr<IPin> FirstOutputPin(IBaseFilter* filter) {
        ComPtr<IEnumPins> pins;
        if (FAILED(filter->EnumPins(pins.GetAddressOf()))) {
            return nullptr;
        }
        ComPtr<IPin> pin;
        ULONG fetched = 0;
        while (pins->Next(1, pin.ReleaseAndGetAddressOf(), &fetched) == S_OK && fetched == 1) {
            PIN_DIRECTION direction = PINDIR_INPUT;
            if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == PINDIR_OUTPUT) {
                return pin;
            }
        }
        return nullptr;
    }

    void AddIsolationGraph() {
        auto attached = m_attached.find(u"video_isolation_graph");
        if (attached != m_attached.end()) {
            Add(u"video_isolation_graph", attached->second);
        } else if (ComPtr<EffectFilter> own =
                       Make<EffectFilter>(u"video_isolation_graph", GUID_NULL, m_journal)) {
            Add(u"video_isolation_graph", ComPtr<IUnknown>(static_cast<IBaseFilter*>(own.Get())));
        }
    }

    bool AddRenderers() {
        const std::u16string& type = m_configuration.targetType;
        if (RendersVideo()) {
            // The renderer that hands the pictures to the allocator; effects may be linked to it.
            ComPtr<EffectFilter> renderer =
                Make<EffectFilter>(u"Render:VideoRenderer", GUID_NULL, m_journal);
            if (!renderer) {
                return Fail(E_OUTOFMEMORY, "out of memory");
            }
            Add(u"Render:VideoRenderer",
                ComPtr<IUnknown>(static_cast<IBaseFilter*>(renderer.Get())));
        }
        if (m_media.AudioStreamCount() > 0 && (type == u"render" || type == u"renderdev")) {
            auto device = m_attached.find(u"Render:WASAPIDev");
            if (device != m_attached.end()) {
                Add(u"Render:AudioRenderer", device->second);
            } else if (ComPtr<EffectFilter> own =
                           Make<EffectFilter>(u"Render:AudioRenderer", GUID_NULL, m_journal)) {
                Add(u"Render:AudioRenderer",
                    ComPtr<IUnknown>(static_cast<IBaseFilter*>(own.Get())));
            } else {
                return Fail(E_OUTOFMEMORY, "out of memory");
            }
        }
        if (type == u"file" && ReadsStreamDumps()) {
            // The graph writes the dumps itself, as they are (stream_dump_file.h).
            m_built.writesStreamDumps = true;
            return true;
        }
        if (type == u"file" || type == u"custom") {
            return AddWriter(WriterSettingsOf(AttributeText(u"target\\filetype")), {});
        }
        if (StreamDelays delays = AttachedStreamDelays(); delays.video || delays.audio) {
            // The delays keep the encoded media of the graph, which renders what they hold.
            m_built.writerFeedsDelays = true;
            return AddWriter(WriterSettingsOf(std::u16string(kStreamDelayFileType)), delays);
        }
        return true;
    }

    WriterSettings WriterSettingsOf(std::u16string fileType) const {
        WriterSettings settings;
        settings.fileType = std::move(fileType);
        settings.videoBitrate = Positive(u"videocompressor\\params\\bitrate", kDefaultVideoBitrate);
        settings.audioBitrate = Positive(u"audiocompressor\\params\\bitrate", kDefaultAudioBitrate);
        settings.keyFrameSeconds =
            Positive(u"videocompressor\\params\\keyrate", kDefaultKeyFrameSeconds);
        settings.width = m_configuration.targetWidth.value_or(0);
        settings.height = m_configuration.targetHeight.value_or(0);
        return settings;
    }

    bool ReadsStreamDumps() const {
        for (const WCHAR* name : {u"Splitter:SourceVideoGraph", u"Splitter:SourceAudioGraph"}) {
            ComPtr<IStreamDumpPackets> dump;
            auto attached = m_attached.find(name);
            if (attached != m_attached.end() && SUCCEEDED(attached->second.As(&dump))) {
                return true;
            }
        }
        return false;
    }

    // The stream delays attached to the graph (as the host names them).
    StreamDelays AttachedStreamDelays() const {
        StreamDelays delays;
        const auto kept = [this](const char16_t* name) -> std::shared_ptr<EncodedDelay> {
            ComPtr<IStreamDelayKeeping> delay;
            auto attached = m_attached.find(name);
            if (attached == m_attached.end() || FAILED(attached->second.As(&delay))) {
                return nullptr;
            }
            return delay->Kept();
        };
        delays.video = kept(u"EffectUnk:JXStreamDelayVideo");
        delays.audio = kept(u"EffectUnk:JXStreamDelayAudio");
        return delays;
    }

    // The writer of file, custom and stream-delay targets; only the first two are a part the
    // host finds ("FileWriter").
    bool AddWriter(const WriterSettings& settings, const StreamDelays& delays) {
        std::unique_ptr<WriterBackend> backend =
            CreateWriterBackend(m_journal, "FileWriter", settings.fileType, delays);
        OutputTarget target;
        if (ParseOutputTarget(settings.fileType, AttributeText(u"target\\file"), &target)) {
            if (const HRESULT checked = backend->CheckDestinations(target); FAILED(checked)) {
                return Fail(checked, "the target's folder does not exist");
            }
        }
        m_built.writer = Make<FileWriter>(m_journal, settings, std::move(backend));
        if (!m_built.writer) {
            return Fail(E_OUTOFMEMORY, "out of memory");
        }
        if (!m_built.writerFeedsDelays) {
            Add(u"FileWriter",
                ComPtr<IUnknown>(static_cast<IJXWriterControl*>(m_built.writer.Get())));
        }
        return true;
    }

    // What the graph's devices are heard at: "source\audioformat" as "rate/channels" (0 or
    // missing: the mix's).
    sound::CaptureFormat CaptureFormat() const {
        sound::CaptureFormat format{0, 0};
        const std::u16string text = AttributeText(u"source\\audioformat");
        const std::size_t slash = text.find(u'/');
        const LONGLONG rate = LeadingNumber(text);
        const LONGLONG channels = slash == std::u16string::npos
                                      ? 0
                                      : LeadingNumber(std::u16string_view(text).substr(slash + 1));
        if (rate >= 8000 && rate <= 192000) {
            format.rate = static_cast<DWORD>(rate);
        }
        if (channels >= 1 && channels <= 8) {
            format.channels = static_cast<WORD>(channels);
        }
        return format;
    }

    std::u16string AttributeText(std::u16string_view path) const {
        xml::Node attribute =
            xml::FindXmlPathAttribute(m_configuration.document->DocumentElement(), path);
        return attribute ? attribute.Text().str() : std::u16string();
    }

    LONG Positive(std::u16string_view path, LONG fallback) const {
        LONGLONG value = LeadingNumber(AttributeText(path));
        return value > 0 ? static_cast<LONG>(value) : fallback;
    }

    bool Names(const std::u16string& name) const {
        return m_built.parts.contains(name) || m_built.parts.contains(u"Effect:" + name) ||
               m_attached.contains(name);
    }

    bool CheckConnections() {
        for (const ConnectionConfiguration& connection : m_configuration.connections) {
            for (const std::u16string* end : {&connection.out, &connection.in}) {
                if (!Names(*end)) {
                    return Fail(VFW_E_NOT_FOUND, "connect names no part: " + Utf16ToUtf8(*end));
                }
            }
        }
        return true;
    }

    const GraphConfiguration& m_configuration;
    const MediaInfo& m_media;
    const NamedObjects& m_attached;
    const std::shared_ptr<CallJournal>& m_journal;
    BuiltParts m_built;
};

}  // namespace

BuiltParts BuildParts(const GraphConfiguration& configuration, const MediaInfo& media,
                      const NamedObjects& attached, const std::shared_ptr<CallJournal>& journal) {
    return PartsBuilder(configuration, media, attached, journal).Build();
}

}  // namespace haldor::mediagraph
