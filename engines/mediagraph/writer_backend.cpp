#include "engines/mediagraph/writer_backend.h"

#include <optional>

#include "engines/engine_support/reference_time.h"
#include "platform/text/convert.h"

namespace haldor::mediagraph {
namespace {

LONGLONG BytesFor(LONG bitsPerSecond, REFERENCE_TIME elapsed) {
    // Bits per second over 100-ns units, in 128 bits so long recordings cannot overflow.
    return static_cast<LONGLONG>(static_cast<__int128>(bitsPerSecond) * elapsed /
                                 (8 * kReferenceTimePerSecond));
}

// The bytes a stream of a fixed bit rate produces over the times it is written.
class BitrateCounter {
public:
    void Restart(LONG bitsPerSecond) {
        m_bitsPerSecond = bitsPerSecond;
        m_counted.reset();
    }
    // The bytes of the time from `start` to `end` not counted yet.
    LONGLONG Count(REFERENCE_TIME start, REFERENCE_TIME end) {
        const REFERENCE_TIME from = m_counted.value_or(start);
        if (end <= from) {
            return 0;
        }
        m_counted = end;
        return BytesFor(m_bitsPerSecond, end) - BytesFor(m_bitsPerSecond, from);
    }

private:
    LONG m_bitsPerSecond = 0;
    std::optional<REFERENCE_TIME> m_counted;  // the end of the time counted
};

class JournalWriterBackend final : public WriterBackend {
public:
    JournalWriterBackend(std::shared_ptr<CallJournal> journal, std::string object)
        : m_journal(std::move(journal)), m_object(std::move(object)) {}

    HRESULT Configure(std::string_view setting, std::u16string_view value) override {
        m_journal->Record(m_object, "Configure", std::string(setting) + "=" + Utf16ToUtf8(value),
                          S_OK);
        return S_OK;
    }
    HRESULT Send(std::string_view kind, std::u16string_view channel,
                 std::u16string_view payload) override {
        m_journal->Record(m_object, std::string(kind),
                          Utf16ToUtf8(channel) + "|" + Utf16ToUtf8(payload), S_OK);
        return S_OK;
    }
    HRESULT Open(const OutputTarget& target, const EncodingSettings& encoding,
                 const MediaFormat& format) override {
        m_format = format;
        m_video.Restart(encoding.videoBitrate);
        m_audio.Restart(encoding.audioBitrate);
        m_journal->Record(m_object, "Open",
                          DescribeTarget(target) + " " + std::to_string(format.width) + "x" +
                              std::to_string(format.height) + " video " +
                              std::to_string(encoding.videoBitrate) + " audio " +
                              std::to_string(encoding.audioBitrate),
                          S_OK);
        return S_OK;
    }
    // A picture stands for its frame period, samples for their length.
    WriteResult WriteVideo(const VideoPicture& picture) override {
        return Written("video", m_video.Count(picture.time, picture.time + m_format.frameTime),
                       picture.time);
    }
    WriteResult WriteAudio(const AudioSamples& samples) override {
        const REFERENCE_TIME length =
            m_format.sampleRate > 0 ? samples.frames * kReferenceTimePerSecond / m_format.sampleRate
                                    : 0;
        return Written("audio", m_audio.Count(samples.time, samples.time + length), samples.time);
    }
    void Close() override { m_journal->Record(m_object, "Close", {}, S_OK); }

private:
    WriteResult Written(const char* stream, LONGLONG bytes, REFERENCE_TIME time) {
        m_journal->Record(
            m_object, "Write",
            std::string(stream) + " " + std::to_string(bytes) + " @" + std::to_string(time), S_OK);
        return {S_OK, bytes};
    }

    std::shared_ptr<CallJournal> m_journal;
    std::string m_object;
    MediaFormat m_format;
    BitrateCounter m_video;
    BitrateCounter m_audio;
};

}  // namespace

std::unique_ptr<WriterBackend> CreateJournalWriterBackend(std::shared_ptr<CallJournal> journal,
                                                          std::string object) {
    return std::make_unique<JournalWriterBackend>(std::move(journal), std::move(object));
}

}  // namespace haldor::mediagraph
