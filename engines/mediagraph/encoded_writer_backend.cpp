#include "engines/mediagraph/encoded_writer_backend.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "engines/engine_support/media_library_settings.h"
#include "engines/mediagraph/av_errors.h"
#include "engines/mediagraph/media_destination.h"
#include "engines/mediagraph/multi_writer_callback.h"
#include "engines/mediagraph/recording_timeline.h"
#include "engines/mediagraph/stream_encoders.h"
#include "engines/mediagraph/writer_messages.h"
#include "platform/files/file_exists.h"
#include "platform/text/convert.h"
#include "platform/text/cstring.h"

namespace haldor::mediagraph {
namespace {

constexpr REFERENCE_TIME kWriterSecond = 10000000;
// Data messages that may wait for the recording's next write.
constexpr std::size_t kMaxWaitingMessages = 64;
// What Send answers when that many wait already (ERROR_NOT_ENOUGH_QUOTA).
constexpr HRESULT kMessagesWaitingFull = HRESULT_FROM_WIN32(1816);
// FLV's codec ids of H.264 and AAC, as "onMetaData" names them.
constexpr double kFlvH264 = 7;
constexpr double kFlvAac = 10;

bool NeedsGlobalHeader(const std::string& container) {
    const AVOutputFormat* format = av_guess_format(container.c_str(), nullptr, nullptr);
    return format != nullptr && (format->flags & AVFMT_GLOBALHEADER) != 0;
}

std::u16string FailureText(HRESULT hr) {
    CString text;
    text.Format(u"0x%08X", static_cast<UINT>(hr));
    return std::u16string(text.GetString(), text.GetLength());
}

// One place the recording goes, with what its reports need.
struct RecordingDestination {
    std::unique_ptr<MediaDestination> media;
    std::u16string file;  // empty for the stream
    // The stream's bytes since the start of the second of media counted now.
    LONGLONG windowStart = -1;  // 100 ns
    LONGLONG windowBytes = 0;
};

// What the host asked for since the recording's last write.
struct PendingWriterRequests {
    std::vector<amf0::Bytes> messages;
    std::optional<MetadataEntries> metadata;
    std::optional<LONG> videoBitrate;
};

class EncodedWriterBackend final : public WriterBackend {
public:
    ~EncodedWriterBackend() override {
        CancelWaits();
        Close();
    }

    void CancelWaits() override { m_abort = true; }

    HRESULT Configure(std::string_view setting, std::u16string_view value) override {
        std::lock_guard lock(m_lock);
        if (setting == "trackname") {
            m_soundName = Utf16ToUtf8(value);
            return S_OK;
        }
        if (setting != "reconfigure") {
            return E_INVALIDARG;
        }
        if (value.empty()) {
            return S_FALSE;
        }
        EncodingSettings changed;
        changed.videoBitrate = 0;
        ReadCodecParameters(value, changed);
        if (changed.videoBitrate > 0) {
            m_pending.videoBitrate = changed.videoBitrate;
        }
        // Later recordings open with the last reconfiguration.
        m_reconfiguration = value;
        return S_OK;
    }

    HRESULT Send(std::string_view kind, std::u16string_view channel,
                 std::u16string_view payload) override {
        if (kind == "RequestRecoveryFrame") {
            m_keyFrameWanted = true;
            return S_OK;
        }
        if (kind == "SetExtraMetadata" || (kind == "SendCommand" && channel == kMetadataChannel)) {
            return TakeMetadata(payload);
        }
        if (kind == "SendCommand") {
            return TakeMessage(payload);
        }
        if (kind == "ReserveAsync" || kind == "PublishStream" || kind == "SetStream" ||
            kind == "TestBandwidth") {
            return E_NOTIMPL;
        }
        return E_INVALIDARG;
    }

    // A file goes into a folder that must be there; a stream's server is only known once it
    // answers, which the writer's thread waits for.
    HRESULT CheckDestinations(const OutputTarget& target) const override {
        const std::size_t slash = target.file.find_last_of("/\\");
        if (slash == std::string::npos || slash == 0) {
            return S_OK;
        }
        return files::FolderExists(Utf8ToUtf16(target.file.substr(0, slash)))
                   ? S_OK
                   : HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND);
    }

    HRESULT Open(const OutputTarget& target, const EncodingSettings& requestedEncoding,
                 const MediaFormat& requested) override {
        Close();
        EncodingSettings encoding = requestedEncoding;
        {
            std::lock_guard lock(m_lock);
            ReadCodecParameters(m_reconfiguration, encoding);
            m_pending.videoBitrate.reset();
        }
        MediaFormat format;
        if (HRESULT hr = EncodableFormat(encoding, requested, &format); FAILED(hr)) {
            return hr;
        }
        if (av_guess_format(target.container.c_str(), nullptr, nullptr) == nullptr) {
            return E_INVALIDARG;
        }
        const bool globalHeader = NeedsGlobalHeader(target.container);
        m_video.emplace();
        m_audio.emplace();
        HRESULT hr = m_video->Open(encoding, format, globalHeader);
        if (SUCCEEDED(hr)) {
            hr = m_audio->Open(encoding, format, globalHeader);
        }
        if (FAILED(hr)) {
            Discard();
            return hr;
        }
        m_timeline.Reset(format);
        HRESULT failure = S_OK;
        if (!target.streamUrl.empty()) {
            failure = AddDestination(target.streamUrl, {}, "flv");
        }
        if (!target.file.empty()) {
            HRESULT opened =
                AddDestination(target.file, Utf8ToUtf16(target.file), target.container);
            failure = FAILED(failure) ? failure : opened;
        }
        if (m_destinations.empty()) {
            Discard();
            return failure;
        }
        // A recording that goes to some of its destinations reports the others with its first
        // write.
        m_pendingFailure = failure;
        return S_OK;
    }

    WriteResult WriteVideo(const VideoPicture& picture) override {
        if (m_destinations.empty()) {
            return {S_FALSE, 0};
        }
        ApplyPending();
        const bool first = !m_timeline.Started();
        const std::optional<LONGLONG> index = m_timeline.PictureIndex(picture.time);
        if (first) {
            m_keyFrameWanted = true;
        }
        if (!index) {
            return {S_OK, 0};
        }
        return Written(kVideoStream, [&](const PacketSink& sink) {
            return m_video->Encode(picture, *index, m_keyFrameWanted.exchange(false), sink);
        });
    }

    WriteResult WriteAudio(const AudioSamples& samples) override {
        if (m_destinations.empty()) {
            return {S_FALSE, 0};
        }
        AudioSamples kept = samples;
        const std::optional<LONGLONG> position = m_timeline.SoundPosition(kept);
        if (!position) {
            return {S_OK, 0};
        }
        ApplyPending();
        return Written(kAudioStream, [&](const PacketSink& sink) {
            return m_audio->Encode(kept, *position, sink);
        });
    }

    void Close() override {
        if (m_video && m_audio && !m_destinations.empty()) {
            // What came in the last moment still goes into the files' indexes.
            ApplyPending();
            m_video->Flush(SinkFor(kVideoStream));
            m_audio->Flush(SinkFor(kAudioStream));
        }
        Discard();
    }

private:
    HRESULT TakeMetadata(std::u16string_view text) {
        MetadataEntries update;
        HRESULT hr = ReadMetadataEntries(text, &update);
        if (FAILED(hr)) {
            return hr;
        }
        std::lock_guard lock(m_lock);
        hr = MergeMetadata(m_metadata, update);
        if (SUCCEEDED(hr)) {
            m_pending.metadata = m_metadata;
        }
        return hr;
    }

    HRESULT TakeMessage(std::u16string_view text) {
        amf0::Bytes message;
        HRESULT hr = ReadCommandMessage(text, &message);
        if (FAILED(hr)) {
            return hr;
        }
        std::lock_guard lock(m_lock);
        if (!m_carriesMessages) {
            return S_FALSE;
        }
        if (m_pending.messages.size() >= kMaxWaitingMessages) {
            return kMessagesWaitingFull;
        }
        m_pending.messages.push_back(std::move(message));
        return S_OK;
    }

    // On the writer's thread: what the host asked for reaches the encoder and the destinations.
    void ApplyPending() {
        PendingWriterRequests pending;
        {
            std::lock_guard lock(m_lock);
            pending = std::exchange(m_pending, {});
        }
        if (pending.videoBitrate && m_video) {
            m_video->SetBitrate(*pending.videoBitrate);
        }
        if (pending.metadata) {
            const amf0::Bytes message = MetadataMessage(StreamNumbers(), *pending.metadata);
            ForEachDestination([&](MediaDestination& media) {
                return media.UpdateMetadata(*pending.metadata, message);
            });
        }
        for (const amf0::Bytes& message : pending.messages) {
            ForEachDestination([&](MediaDestination& media) { return media.WriteScript(message); });
        }
    }

    // What players read from "onMetaData" besides the host's entries.
    std::vector<std::pair<std::string, double>> StreamNumbers() const {
        if (!m_video || !m_audio) {
            return {};
        }
        const AVCodecContext& video = m_video->Context();
        const AVCodecContext& audio = m_audio->Context();
        return {{"width", video.width},
                {"height", video.height},
                {"framerate", av_q2d(video.framerate)},
                {"videocodecid", kFlvH264},
                {"videodatarate", static_cast<double>(video.bit_rate) / 1000},
                {"audiocodecid", kFlvAac},
                {"audiodatarate", static_cast<double>(audio.bit_rate) / 1000}};
    }

    HRESULT AddDestination(const std::string& address, std::u16string file,
                           const std::string& container) {
        std::string soundName;
        MetadataEntries metadata;
        {
            std::lock_guard lock(m_lock);
            soundName = m_soundName;
            metadata = m_metadata;
        }
        RecordingDestination destination;
        destination.file = std::move(file);
        HRESULT hr = MediaDestination::Open(address, destination.file.empty(), container,
                                            m_video->Context(), m_audio->Context(), soundName,
                                            metadata, m_abort, &destination.media);
        if (FAILED(hr)) {
            // The host hears of a destination that never opened as of one that failed later:
            // a stream's server that does not answer, a file that cannot be made.
            ReportEnd(destination.file.empty(), hr);
            return hr;
        }
        if (destination.file.empty()) {
            Report([](WriterReports& reports) {
                reports.StreamEvent(std::nullopt, u"connection", u"connected", u"");
            });
        }
        {
            std::lock_guard lock(m_lock);
            m_carriesMessages = m_carriesMessages || destination.media->CarriesScripts();
        }
        m_destinations.push_back(std::move(destination));
        return S_OK;
    }

    template <class Tell>
    void Report(Tell tell) {
        if (WriterReports* reports = Reports()) {
            tell(*reports);
        }
    }

    // A destination ended, or never opened: a stream reports its disconnection (with the
    // failure, "0" when it ended well), a file its write failure.
    void ReportEnd(bool stream, HRESULT failure) {
        if (stream) {
            const std::u16string value = FAILED(failure) ? FailureText(failure) : u"0";
            Report([&](WriterReports& reports) {
                reports.StreamEvent(std::nullopt, u"connection", u"disconnected", value);
            });
        } else if (FAILED(failure)) {
            Report([&](WriterReports& reports) { reports.FileWriteFailed(failure); });
        }
    }

    // The destination is done: a file is finished and reported, a stream's end reported.
    void Finished(RecordingDestination& destination, HRESULT failure) {
        const HRESULT finished = destination.media->Finish();
        const LONGLONG duration = destination.media->Duration();
        ReportEnd(destination.file.empty(), failure);
        if (destination.file.empty()) {
            return;
        }
        const LONG flags = SUCCEEDED(failure) && finished == S_OK ? kNewFileWhole : 0;
        Report([&](WriterReports& reports) {
            reports.FileFinished(destination.file, flags, duration);
        });
    }

    // Runs `write` on every destination. One that fails is finished, and its failure is
    // reported once, by the write that found it.
    template <class Write>
    void ForEachDestination(Write write) {
        for (auto it = m_destinations.begin(); it != m_destinations.end();) {
            HRESULT hr = write(*it->media);
            if (FAILED(hr)) {
                m_pendingFailure = FAILED(m_pendingFailure) ? m_pendingFailure : hr;
                Finished(*it, hr);
                it = m_destinations.erase(it);
            } else {
                ++it;
            }
        }
    }

    void CountStreamBytes(RecordingDestination& destination, const AVPacket& packet,
                          AVRational timeBase) {
        if (!destination.file.empty() || packet.pts == AV_NOPTS_VALUE) {
            return;
        }
        const LONGLONG time = av_rescale_q(packet.pts, timeBase, kReferenceTimeBase);
        if (destination.windowStart < 0) {
            destination.windowStart = time;
        }
        destination.windowBytes += packet.size;
        const LONGLONG elapsed = time - destination.windowStart;
        if (elapsed >= kWriterSecond) {
            const LONGLONG perSecond = static_cast<LONGLONG>(
                static_cast<__int128>(destination.windowBytes) * kWriterSecond / elapsed);
            const std::u16string value = Utf8ToUtf16(std::to_string(perSecond));
            Report([&](WriterReports& reports) {
                reports.StreamEvent(std::nullopt, u"connection", u"bandwidthusage", value);
            });
            destination.windowStart = time;
            destination.windowBytes = 0;
        }
    }

    PacketSink SinkFor(int stream) {
        return [this, stream](const AVPacket& packet, AVRational timeBase) {
            m_written += packet.size;
            for (RecordingDestination& destination : m_destinations) {
                CountStreamBytes(destination, packet, timeBase);
            }
            ForEachDestination(
                [&](MediaDestination& media) { return media.Write(packet, stream, timeBase); });
        };
    }

    template <class Encode>
    WriteResult Written(int stream, Encode encode) {
        m_written = 0;
        HRESULT hr = encode(SinkFor(stream));
        WriteResult result{FAILED(hr) ? hr : std::exchange(m_pendingFailure, S_OK), m_written};
        if (FAILED(hr)) {
            // An encoder that fails once cannot go on: the recording ends here.
            Discard();
        } else if (SUCCEEDED(result.result) && m_destinations.empty()) {
            result.result = S_FALSE;
        }
        return result;
    }

    void Discard() {
        for (RecordingDestination& destination : m_destinations) {
            Finished(destination, S_OK);
        }
        m_destinations.clear();
        m_video.reset();
        m_audio.reset();
        m_pendingFailure = S_OK;
        std::lock_guard lock(m_lock);
        m_carriesMessages = false;
        m_pending.messages.clear();
    }

    std::mutex m_lock;  // guards what follows, which the host's threads set
    std::string m_soundName;
    MetadataEntries m_metadata;
    std::u16string m_reconfiguration;
    bool m_carriesMessages = false;  // a destination of the open recording takes script tags
    PendingWriterRequests m_pending;

    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_keyFrameWanted{false};
    // The writer thread's own.
    std::optional<VideoStreamEncoder> m_video;
    std::optional<AudioStreamEncoder> m_audio;
    std::vector<RecordingDestination> m_destinations;
    RecordingTimeline m_timeline;
    HRESULT m_pendingFailure = S_OK;
    LONGLONG m_written = 0;  // bytes encoded by the current write
};

}  // namespace

std::unique_ptr<WriterBackend> CreateEncodedWriterBackend() {
    // What went wrong reaches the host as the writer's events.
    ApplyMediaLibrarySettings();
    return std::make_unique<EncodedWriterBackend>();
}

}  // namespace haldor::mediagraph
