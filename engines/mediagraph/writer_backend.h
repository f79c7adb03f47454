// Where a file writer's media goes. The graph's "FileWriter" part hands one back end the
// recording's settings, the commands and metadata for its channel, and the pictures and sound
// to write. Two back ends exist: the encoder of encoded_writer_backend.h, which encodes and
// muxes for real, and a journal that records every call instead (for tests that need no
// encoding). SetMediaGraphWriterOutput (media_graph.h) chooses between them.
//
// Open, WriteVideo, WriteAudio and Close come from the writer's own thread, one at a time;
// Configure and Send may come from any thread at the same time.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engines/engine_support/call_journal.h"
#include "engines/mediagraph/encoding_settings.h"
#include "engines/mediagraph/output_target.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/media_sample.h"
#include "platform/dshow/media_type.h"

namespace haldor::mediagraph {

// An in-place filter the pictures of a frame target pass before they go out (attached to the
// graph as "EffectUnk:<name>"), and its switch ("effect\<name>\enable").
struct FrameEffect {
    std::u16string name;
    ComPtr<IMemInputPin> input;
    std::shared_ptr<const std::atomic<bool>> enabled;
};

// What a recording holds, fixed when it opens.
struct MediaFormat {
    LONG width = 0;
    LONG height = 0;
    REFERENCE_TIME frameTime = 0;  // 100 ns
    LONG sampleRate = 48000;
    LONG channels = 2;
    // The pixel format the picture's source composes for (0: RGB, else a FourCC); a frame
    // target hands its clients pictures in it.
    DWORD compression = 0;
    std::vector<FrameEffect> effects;
};

// What a back end tells its writer while it records, from the writer's own threads. The writer
// passes it on to its host and its graph; it never calls back into the back end.
class WriterReports {
public:
    // An event of a stream: `target` names it (none: the writer's own stream).
    virtual void StreamEvent(const std::optional<std::u16string>& target,
                             std::u16string_view category, std::u16string_view event,
                             std::u16string_view value) = 0;
    // A file of the recording is finished (kNewFileWhole in `flags` when its trailer went out).
    virtual void FileFinished(std::u16string_view file, LONG flags, LONGLONG duration) = 0;
    // Writing the file failed; the file is closed.
    virtual void FileWriteFailed(HRESULT code) = 0;
    // How many clients a frame target serves now.
    virtual void ClientCount(LONG clients) = 0;

protected:
    ~WriterReports() = default;
};

class SharedConversion;

// One picture: top-down BGRA rows of `stride` bytes, any size (the back end scales it to the
// recording's), at graph time `time`. `conversion`, when there is one, is where the writers that
// record the same picture share its conversion (shared_conversion.h); without one the back end
// converts the picture on its own.
struct VideoPicture {
    const BYTE* pixels = nullptr;
    LONG width = 0;
    LONG height = 0;
    LONG stride = 0;
    REFERENCE_TIME time = 0;
    SharedConversion* conversion = nullptr;
};

// Interleaved 32-bit float samples of the recording's channels, the first at graph time `time`.
struct AudioSamples {
    const float* samples = nullptr;
    LONG frames = 0;
    REFERENCE_TIME time = 0;
};

// A failure, or the bytes the call added to the recording's stream.
struct WriteResult {
    HRESULT result = S_OK;
    LONGLONG bytes = 0;
};

class WriterBackend {
public:
    virtual ~WriterBackend() = default;
    // Where the back end reports; set once, before the first Open. It outlives the back end.
    void SetReports(WriterReports* reports) { m_reports = reports; }
    // A setting of the output that is not part of the recording's format (a track name, a
    // reconfiguration).
    virtual HRESULT Configure(std::string_view setting, std::u16string_view value) = 0;
    // A command, metadata or a publishing request for a channel.
    virtual HRESULT Send(std::string_view kind, std::u16string_view channel,
                         std::u16string_view payload) = 0;
    // Whether the destinations of `target` can be opened at all, asked when the graph is built,
    // so that a start that cannot record fails at once instead of at its first picture.
    virtual HRESULT CheckDestinations(const OutputTarget& /*target*/) const { return S_OK; }
    // Opens the destinations of a new recording. A failure is reported as the writer's error.
    virtual HRESULT Open(const OutputTarget& target, const EncodingSettings& encoding,
                         const MediaFormat& format) = 0;
    virtual WriteResult WriteVideo(const VideoPicture& picture) = 0;
    virtual WriteResult WriteAudio(const AudioSamples& samples) = 0;
    // Finishes the open recording (its trailer, its index); nothing when none is open.
    virtual void Close() = 0;
    // From any thread: network calls waiting now or later fail at once (the writer is going
    // away); files are still finished.
    virtual void CancelWaits() {}

protected:
    WriterReports* Reports() const { return m_reports; }

private:
    WriterReports* m_reports = nullptr;
};

// A back end that journals every call under `object`. A write counts the bytes its stream's
// bit rate gives the time it adds to the stream (a picture its frame period).
std::unique_ptr<WriterBackend> CreateJournalWriterBackend(std::shared_ptr<CallJournal> journal,
                                                          std::string object);

}  // namespace haldor::mediagraph
