#include "engines/mediagraph/delay_writer_backend.h"

#include <algorithm>
#include <atomic>
#include <optional>

#include "engines/engine_support/media_library_settings.h"
#include "engines/engine_support/reference_time.h"
#include "engines/mediagraph/recording_timeline.h"
#include "engines/mediagraph/stream_encoders.h"

namespace haldor::mediagraph {
namespace {

// The longest time from one kept key frame to the next.
constexpr LONG kKeyFrameSeconds = 1;

class DelayWriterBackend final : public WriterBackend {
public:
    DelayWriterBackend(std::shared_ptr<EncodedDelay> video, std::shared_ptr<EncodedDelay> audio)
        : m_videoDelay(std::move(video)), m_audioDelay(std::move(audio)) {}

    HRESULT Configure(std::string_view, std::u16string_view) override { return S_FALSE; }
    HRESULT Send(std::string_view kind, std::u16string_view, std::u16string_view) override {
        if (kind == "RequestRecoveryFrame") {
            m_keyFrameWanted = true;
            return S_OK;
        }
        return S_FALSE;
    }

    HRESULT Open(const OutputTarget&, const EncodingSettings& requestedEncoding,
                 const MediaFormat& requested) override {
        Close();
        // A save holds the pictures up to the moment it is asked for: the encoder hands each
        // picture out at once rather than looking ahead.
        EncodingSettings encoding = requestedEncoding;
        encoding.codecOptions.emplace_back("tune", "zerolatency");
        // A save starts at a key frame: one a second keeps it within a second of the delay.
        encoding.keyFrameSeconds = std::clamp<LONG>(encoding.keyFrameSeconds, 1, kKeyFrameSeconds);
        MediaFormat format;
        if (HRESULT hr = EncodableFormat(encoding, requested, &format); FAILED(hr)) {
            return hr;
        }
        // The dump writes MP4, which keeps the codecs' set-up apart from their packets.
        m_video.emplace();
        m_audio.emplace();
        HRESULT hr = m_video->Open(encoding, format, true);
        if (SUCCEEDED(hr)) {
            hr = m_audio->Open(encoding, format, true);
        }
        if (SUCCEEDED(hr) && m_videoDelay) {
            hr = m_videoDelay->Start(m_video->Context());
        }
        if (SUCCEEDED(hr) && m_audioDelay) {
            hr = m_audioDelay->Start(m_audio->Context());
        }
        if (FAILED(hr)) {
            m_video.reset();
            m_audio.reset();
            return hr;
        }
        m_timeline.Reset(format);
        m_keyFrameSlots =
            std::max<LONGLONG>(1, kKeyFrameSeconds * kReferenceTimePerSecond / format.frameTime);
        return S_OK;
    }

    WriteResult WriteVideo(const VideoPicture& picture) override {
        if (!m_video) {
            return {S_FALSE, 0};
        }
        const bool first = !m_timeline.Started();
        const std::optional<LONGLONG> index = m_timeline.PictureIndex(picture.time);
        if (!index) {
            return {S_OK, 0};
        }
        // The encoder counts the pictures it is given; a busy machine leaves some out, so a key
        // frame is also asked for once a second of the recording's time has passed.
        const bool key =
            first || m_keyFrameWanted.exchange(false) || *index - m_lastKeyIndex >= m_keyFrameSlots;
        if (key) {
            m_lastKeyIndex = *index;
        }
        return Kept(m_videoDelay.get(), [&](const PacketSink& sink) {
            return m_video->Encode(picture, *index, key, sink);
        });
    }

    WriteResult WriteAudio(const AudioSamples& samples) override {
        if (!m_audio) {
            return {S_FALSE, 0};
        }
        AudioSamples kept = samples;
        const std::optional<LONGLONG> position = m_timeline.SoundPosition(kept);
        if (!position) {
            return {S_OK, 0};
        }
        return Kept(m_audioDelay.get(),
                    [&](const PacketSink& sink) { return m_audio->Encode(kept, *position, sink); });
    }

    void Close() override {
        if (m_video && m_audio) {
            m_video->Flush(SinkFor(m_videoDelay.get(), m_bytes));
            m_audio->Flush(SinkFor(m_audioDelay.get(), m_bytes));
        }
        m_video.reset();
        m_audio.reset();
    }

private:
    // Hands each packet to `delay` (none: dropped), counting its bytes in `bytes`.
    static PacketSink SinkFor(EncodedDelay* delay, LONGLONG& bytes) {
        return [delay, &bytes](const AVPacket& packet, AVRational timeBase) {
            bytes += packet.size;
            if (delay != nullptr) {
                delay->Keep(packet, timeBase);
            }
        };
    }

    template <class Encode>
    WriteResult Kept(EncodedDelay* delay, Encode encode) {
        m_bytes = 0;
        const HRESULT hr = encode(SinkFor(delay, m_bytes));
        if (FAILED(hr)) {
            // An encoder that fails once cannot go on.
            m_video.reset();
            m_audio.reset();
        }
        return {hr, m_bytes};
    }

    const std::shared_ptr<EncodedDelay> m_videoDelay;
    const std::shared_ptr<EncodedDelay> m_audioDelay;
    std::atomic<bool> m_keyFrameWanted{false};
    // The writer thread's own.
    std::optional<VideoStreamEncoder> m_video;
    std::optional<AudioStreamEncoder> m_audio;
    RecordingTimeline m_timeline;
    LONGLONG m_keyFrameSlots = 1;  // frame periods from one key frame to the next
    LONGLONG m_lastKeyIndex = 0;   // the frame index of the last key frame asked for (the first
                                   // picture of a recording is one)
    LONGLONG m_bytes = 0;          // encoded by the current write
};

}  // namespace

std::unique_ptr<WriterBackend> CreateDelayWriterBackend(std::shared_ptr<EncodedDelay> video,
                                                        std::shared_ptr<EncodedDelay> audio) {
    ApplyMediaLibrarySettings();
    return std::make_unique<DelayWriterBackend>(std::move(video), std::move(audio));
}

}  // namespace haldor::mediagraph
