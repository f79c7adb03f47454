#include "engines/mediagraph/encoded_writer_backend.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <vector>

#include "engines/mediagraph/av_errors.h"
#include "engines/mediagraph/media_destination.h"
#include "engines/mediagraph/stream_encoders.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph {
namespace {

constexpr int kVideoStream = 0;
constexpr int kAudioStream = 1;

bool NeedsGlobalHeader(const std::string& container) {
    const AVOutputFormat* format = av_guess_format(container.c_str(), nullptr, nullptr);
    return format != nullptr && (format->flags & AVFMT_GLOBALHEADER) != 0;
}

class EncodedWriterBackend final : public WriterBackend {
public:
    ~EncodedWriterBackend() override {
        CancelWaits();
        Close();
    }

    void CancelWaits() override { m_abort = true; }

    // The track name names the sound of the recordings opened later; nothing else of the
    // output can change while it is encoded.
    HRESULT Configure(std::string_view setting, std::u16string_view value) override {
        if (setting != "trackname") {
            return E_NOTIMPL;
        }
        std::lock_guard lock(m_settingsLock);
        m_soundName = Utf16ToUtf8(value);
        return S_OK;
    }

    HRESULT Send(std::string_view kind, std::u16string_view, std::u16string_view) override {
        if (kind == "RequestRecoveryFrame") {
            m_keyFrameWanted = true;
            return S_OK;
        }
        return E_NOTIMPL;
    }

    HRESULT Open(const OutputTarget& target, const EncodingSettings& encoding,
                 const MediaFormat& requested) override {
        Close();
        // The encoder's colour planes are half the size each way: an odd side loses a line.
        MediaFormat format = requested;
        format.width = format.width > 1 ? format.width & ~1 : format.width;
        format.height = format.height > 1 ? format.height & ~1 : format.height;
        if (!IsH264Codec(encoding.videoCodec)) {
            return kUnsupportedVideoCodec;
        }
        if (!IsAacCodec(encoding.audioCodec)) {
            return kUnsupportedAudioCodec;
        }
        if (av_guess_format(target.container.c_str(), nullptr, nullptr) == nullptr ||
            format.width < 2 || format.height < 2 || format.frameTime < 1) {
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
        m_format = format;
        HRESULT failure = S_OK;
        if (!target.streamUrl.empty()) {
            failure = AddDestination(target.streamUrl, true, "flv");
        }
        if (!target.file.empty()) {
            HRESULT opened = AddDestination(target.file, false, target.container);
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
        if (!m_origin) {
            m_origin = picture.time;
            m_keyFrameWanted = true;
        }
        // The graph gives frames on its frame times; one that falls on a frame already written
        // (the graph was moved back) is left out.
        const LONGLONG index = (picture.time - *m_origin) / m_format.frameTime;
        if (index <= m_lastIndex) {
            return {S_OK, 0};
        }
        m_lastIndex = index;
        return Written(kVideoStream, [&](const PacketSink& sink) {
            return m_video->Encode(picture, index, m_keyFrameWanted.exchange(false), sink);
        });
    }

    WriteResult WriteAudio(const AudioSamples& samples) override {
        // The sound starts with the first picture, so both streams start at zero.
        if (m_destinations.empty() || !m_origin || samples.time < *m_origin) {
            return {m_destinations.empty() ? S_FALSE : S_OK, 0};
        }
        const LONGLONG position = static_cast<LONGLONG>(
            static_cast<__int128>(samples.time - *m_origin) * m_format.sampleRate / 10000000);
        return Written(kAudioStream, [&](const PacketSink& sink) {
            return m_audio->Encode(samples, position, sink);
        });
    }

    void Close() override {
        if (m_video && m_audio && !m_destinations.empty()) {
            m_video->Flush(SinkFor(kVideoStream));
            m_audio->Flush(SinkFor(kAudioStream));
        }
        Discard();
    }

private:
    HRESULT AddDestination(const std::string& address, bool network, const std::string& container) {
        std::string soundName;
        {
            std::lock_guard lock(m_settingsLock);
            soundName = m_soundName;
        }
        std::unique_ptr<MediaDestination> destination;
        HRESULT hr = MediaDestination::Open(address, network, container, m_video->Context(),
                                            m_audio->Context(), soundName, m_abort, &destination);
        if (SUCCEEDED(hr)) {
            m_destinations.push_back(std::move(destination));
        }
        return hr;
    }

    // Writes a packet to every destination. One that fails is closed, and its failure is
    // reported once, by the write that found it.
    PacketSink SinkFor(int stream) {
        return [this, stream](const AVPacket& packet, AVRational timeBase) {
            m_written += packet.size;
            for (auto it = m_destinations.begin(); it != m_destinations.end();) {
                HRESULT hr = (*it)->Write(packet, stream, timeBase);
                if (FAILED(hr)) {
                    m_pendingFailure = FAILED(m_pendingFailure) ? m_pendingFailure : hr;
                    it = m_destinations.erase(it);
                } else {
                    ++it;
                }
            }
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
        m_destinations.clear();
        m_video.reset();
        m_audio.reset();
        m_origin.reset();
        m_lastIndex = -1;
        m_pendingFailure = S_OK;
    }

    std::mutex m_settingsLock;  // guards m_soundName, set from any thread
    std::string m_soundName;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_keyFrameWanted{false};
    MediaFormat m_format;
    std::optional<VideoStreamEncoder> m_video;
    std::optional<AudioStreamEncoder> m_audio;
    std::vector<std::unique_ptr<MediaDestination>> m_destinations;
    std::optional<REFERENCE_TIME> m_origin;  // the graph time of the first picture
    LONGLONG m_lastIndex = -1;
    HRESULT m_pendingFailure = S_OK;
    LONGLONG m_written = 0;  // bytes encoded by the current write
};

}  // namespace

std::unique_ptr<WriterBackend> CreateEncodedWriterBackend() {
    // The libraries would print to the standard error, stream addresses with their keys among
    // it; what went wrong reaches the host as the writer's events instead.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });
    return std::make_unique<EncodedWriterBackend>();
}

}  // namespace haldor::mediagraph
