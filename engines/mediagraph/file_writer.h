// The graph's "FileWriter" part: the writer control of file and streaming targets. While its
// graph runs it records: on every tick of the graph's worker it offers the writer's thread
// (writer_pump.h) one picture per frame period passed and the sound of the time passed, taken
// from the graph's splitter feed (a paused graph keeps its recording open). The sound is read
// from the audio object attached as "Splitter:SourceAudioGraph" at the clock time it played,
// kSoundDelay behind the pictures, so that sound pushed into the audio engine just before has
// reached it; and what it holds at a time is what was heard as long before as the pictures took
// to reach the recording (picture_latency.h), so that a source is heard with the pictures that
// show it; a change of that delay is followed without repeating or skipping anything heard
// (recorded_sound_delay.h). It is silence without such an object. Settings, commands and media go
// to its writer back end.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "engines/mediagraph/graph_events.h"
#include "engines/mediagraph/multi_writer_callback.h"
#include "engines/mediagraph/picture_latency.h"
#include "engines/mediagraph/recorded_sound_delay.h"
#include "engines/mediagraph/simulated_filter.h"
#include "engines/mediagraph/splitter_feed.h"
#include "engines/mediagraph/writer_pump.h"
#include "platform/dshow/capture_controls.h"

namespace haldor::mediagraph {

// How far the sound a writer reads lags its pictures.
inline constexpr REFERENCE_TIME kSoundDelay = 2'000'000;

struct WriterSettings {
    std::u16string fileType;  // target\filetype
    LONG videoBitrate = 0;    // bits per second
    LONG audioBitrate = 0;
    LONG keyFrameSeconds = 0;
    LONG width = 0;  // target\videocx; 0: the size of the pictures
    LONG height = 0;
};

// What a recording is made of besides the writer's settings, as the graph finds it.
struct RecordingSource {
    std::u16string targetText;  // target\file now
    SplitterFeed feed;
    ComPtr<IZorvicAudioSampleReader> sound;  // none: silence
    REFERENCE_TIME frameTime = 0;
    LONG width = 0;  // the graph's video stream: the picture when the feed has none
    LONG height = 0;
    std::vector<FrameEffect> effects;  // for a frame target's pictures
};

// Reports of its back end reach the host through the callback it was given (IJXMultiWriterCB),
// and a frame target's client count reaches the graph as a meter-level event (0x8001) whose
// second parameter is this writer's filter. Pictures it had to drop are counted
// (IAMDroppedFrames) and reported as EC_FRAMES_DROPPED events.
class FileWriter final
    : public SimulatedFilter<IJXWriterControl, IJXTrackName, IJXEncoderControl, IAMDroppedFrames>,
      private WriterReports {
public:
    FileWriter(std::shared_ptr<CallJournal> journal, const WriterSettings& settings,
               std::unique_ptr<WriterBackend> backend);
    ~FileWriter() override;

    // Where the writer's failures go as graph events; null drops them (the graph has gone).
    void SetEventSink(std::function<void(const GraphEvent&)> sink);

    // A recording starts at graph time `position`; a target the writer cannot read fails it
    // with an error event. Advance calls into the feed's picture object: never call these three
    // under a graph's lock.
    void StartRecording(RecordingSource source, REFERENCE_TIME position);
    // Offers what the graph made from the last call up to `position` (100 ns), the pictures
    // taken from what `videoSource` (the graph's picture source now) leads to. `clockOrigin` is
    // the platform clock's time (100 ns) of graph time 0 as the graph runs now.
    void Advance(REFERENCE_TIME position, REFERENCE_TIME clockOrigin, IUnknown* videoSource);
    // Finishes the recording on the writer's thread.
    void StopRecording();

    WriterCounters Counters() const { return m_pump.Counters(); }
    // Nothing waits to be written.
    bool Idle() const { return m_pump.Idle(); }
    // Replaces the counters (tests stand in for a real encoder's figures).
    void SetRecordingStats(LONGLONG videoBytes, LONGLONG audioBytes, LONGLONG outputBytes);

    // IJXWriterControl
    HRESULT SetCallback(IUnknown* callback) override;
    HRESULT SendCommand(const WCHAR* channel, const WCHAR* invokeXml) override;
    HRESULT ReserveAsync(const WCHAR* channel, LONG* reservation) override;
    HRESULT SetExtraMetadata(const WCHAR* metaXml) override;
    HRESULT PublishStream(const WCHAR* channel) override;
    HRESULT SetStream(const WCHAR* channel, const WCHAR* configuration) override;
    HRESULT Reconfigure(const WCHAR* configuration) override;
    HRESULT GetRecordingStats(LONGLONG* videoBytes, LONGLONG* audioBytes,
                              LONGLONG* outputBytes) override;
    HRESULT TestBandwidth(const WCHAR* channel, ULONG value) override;
    HRESULT GetStreamStats(BSTR* text, const WCHAR* operation) override;
    HRESULT CancelRecording() override;

    // IJXTrackName
    HRESULT SetTrackName(const WCHAR* name) override;

    // IJXEncoderControl
    HRESULT RequestRecoveryFrame(LONG flags, LONGLONG time) override;

    // IAMDroppedFrames: the pictures dropped and written since the writer was made.
    HRESULT GetNumDropped(long* dropped) override;
    HRESULT GetNumNotDropped(long* notDropped) override;

private:
    // WriterReports
    void StreamEvent(const std::optional<std::u16string>& target, std::u16string_view category,
                     std::u16string_view event, std::u16string_view value) override;
    void FileFinished(std::u16string_view file, LONG flags, LONGLONG duration) override;
    void FileWriteFailed(HRESULT code) override;
    void ClientCount(LONG clients) override;

    // The host's callback, with a reference; none when it gave none.
    ComPtr<IJXMultiWriterCB> Callback();
    void Report(LONG code, HRESULT result);
    void Post(const GraphEvent& event);
    // An encoder object whose parameters changed has the running recording reconfigured, and
    // one asked for a recovery frame has the recording make a key frame.
    void FollowEncoder();
    void OfferPictures(REFERENCE_TIME position);
    // Offers the sound up to `until` (graph time).
    void OfferSound(REFERENCE_TIME until);
    // Posts the pictures dropped since the last report, once a second of media at most.
    void ReportDrops(REFERENCE_TIME position);

    const WriterSettings m_settings;

    std::mutex m_lock;  // guards what follows
    ComPtr<IUnknown> m_callback;
    LONG m_nextReservation = 1;
    std::function<void(const GraphEvent&)> m_eventSink;
    std::atomic<bool> m_cancelled{false};  // until the next recording starts

    std::mutex m_recordLock;  // guards what follows; held while pictures are taken
    std::optional<RecordingSource> m_recording;
    std::optional<std::u16string> m_encoderParameters;  // as the recording last took them
    LONG m_encoderRecoveryFrames = 0;                   // the encoder's count, last taken
    LONGLONG m_nextPeriod = 0;                          // the first frame period not offered yet
    LONGLONG m_nextSample = 0;                          // the first sample position not offered yet
    REFERENCE_TIME m_position = 0;                      // the graph time the recording has reached
    REFERENCE_TIME m_clockOrigin = 0;                   // as Advance was last given it
    PictureLatency m_latency;                           // of the pictures taken
    RecordedSoundDelay m_soundDelay;                    // how far behind the sound is read
    LONG m_pictureWidth = 0;                            // the last picture's size
    LONG m_pictureHeight = 0;
    LONGLONG m_reportedDrops = 0;         // dropped pictures the host heard of
    REFERENCE_TIME m_nextDropReport = 0;  // no report before this graph time

    WriterPump m_pump;  // last: its thread reports to the members above until it ends
};

}  // namespace haldor::mediagraph
