// The graph object behind IJXMediaGraph. One mutex guards its state; it is never held while the
// graph posts to the host or calls into attached objects. Running happens on a GraphWorker
// started by the first run and ended by the graph's release.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engines/engine_support/live_objects.h"
#include "engines/mediagraph/frame_effects.h"
#include "engines/mediagraph/graph_events.h"
#include "engines/mediagraph/graph_parts.h"
#include "engines/mediagraph/graph_worker.h"
#include "engines/mediagraph/media_graph.h"
#include "engines/mediagraph/sound_output.h"
#include "engines/mediagraph/video_frame_output.h"
#include "platform/com/com_object.h"

namespace haldor::mediagraph {

enum class RunState { Stopped, Paused, Running };

// What a test sees of a live graph.
struct GraphSummary {
    CLSID graphClass{};
    bool loaded = false;
    bool built = false;
    RunState state = RunState::Stopped;
    std::vector<std::u16string> parts;
    std::vector<std::u16string> attachments;
};

// Its IPersist names the class it was made as, so that a holder can tell the graph classes apart.
// Its sound (IZorvicAudioSampleReader), while it runs, is what its loopback-mix filters hear: the
// devices of a live audio graph mixed at their levels, which a graph that records it reads.
class MediaGraph final : public ComObject<IJXMediaGraph, IPersist, IZorvicAudioSampleReader> {
public:
    explicit MediaGraph(const CLSID& graphClass);
    ~MediaGraph() override;

    HRESULT GetInt(const WCHAR* path, LONG* value) override;
    HRESULT SetInt(const WCHAR* path, LONG value) override;
    HRESULT GetInt64(const WCHAR* path, LONGLONG* value) override;
    HRESULT SetInt64(const WCHAR* path, LONGLONG value) override;
    HRESULT GetText(const WCHAR* path, BSTR* text) override;
    HRESULT SetText(const WCHAR* path, const WCHAR* text) override;
    HRESULT GetPair(const WCHAR* path, LONG* first, LONG* second) override;
    HRESULT Load(const WCHAR* configuration) override;
    HRESULT Build(const WCHAR* configuration) override;
    HRESULT ReloadConfiguration(const WCHAR* configuration) override;
    HRESULT GetVideoStreamCount(LONG* count) override;
    HRESULT GetAudioStreamCount(LONG* count) override;
    HRESULT GetStream(LONG index, AM_MEDIA_TYPE** type) override;
    HRESULT GetOutputStreamCount(LONG* count) override;
    HRESULT GetOutputStream(LONG index, IPin** pin) override;
    HRESULT GetDuration(LONGLONG* duration) override;
    HRESULT FindPart(const WCHAR* name, LONG flags, IUnknown** part) override;
    HRESULT AttachObject(const WCHAR* name, LONG flags, IUnknown* object) override;
    HRESULT GetNextEvent(LONG* code, LONG_PTR* param1, LONG_PTR* param2, DWORD timeoutMs) override;
    HRESULT GetEventHandle(HANDLE* handle) override;
    HRESULT ShowFilterProperties(const WCHAR* part, HWND window, LONG flags) override;
    HRESULT GetClassID(CLSID* classId) override;
    HRESULT ReadSamples(LONGLONG time, LONG frames, float* samples) override;

    // Test hooks (media_graph_testing.h).
    const std::shared_ptr<CallJournal>& Journal() const { return m_journal; }
    void InjectEvent(const GraphEvent& event) { m_events.Push(event); }
    // Each tick of the running graph queues a meter event with this level for the part.
    void SetMeterLevel(const std::u16string& part, LONG level);
    void SetDuration(LONGLONG duration);
    GraphSummary Summary() const;
    // From now on every journal entry is also recorded in `journal`, named `name`, so that a
    // test reads the calls of several graphs in the order they came.
    void MirrorJournal(std::shared_ptr<CallJournal> journal, std::string name);
    bool WorkerRunning() { return m_worker.IsRunning(); }
    // The writer the graph drives, a part or not (one feeding stream delays is none).
    ComPtr<FileWriter> Writer() const;

private:
    // Objects let go of under the lock are released after it, since releasing an attached
    // object can run host code.
    using Retired = std::vector<ComPtr<IUnknown>>;

    HRESULT LoadLocked(const std::u16string& text, std::vector<GraphEvent>& events,
                       Retired& retired);
    HRESULT BuildLocked(const std::u16string& text, std::vector<GraphEvent>& events,
                        Retired& retired);
    // Records a failed Load or Build: the run-error text and an error event.
    HRESULT FailLocked(HRESULT result, const std::string& reason, std::vector<GraphEvent>& events);
    HRESULT SetStateLocked(std::u16string_view state);
    void ClearBuildLocked(Retired& retired);
    REFERENCE_TIME PositionLocked(ULONGLONG nowMs) const;
    std::optional<std::u16string> ValueLocked(std::u16string_view path) const;
    REFERENCE_TIME FrameTimeLocked() const;
    // Runs a configuration step (load, build, reload) under the lock, then journals it and
    // delivers the events it queued.
    template <typename Step>
    HRESULT RunConfigurationStep(const char* operation, const WCHAR* configuration, Step step);
    void Record(std::string operation, std::string arguments, HRESULT result);
    // Queues the events, each signalling and announcing as the queue does.
    void Deliver(const std::vector<GraphEvent>& events);
    DWORD Tick();
    // Under the lock: what this tick's frame is made of.
    FrameSource FrameSourceLocked() const;
    SoundSource SoundSourceLocked() const;
    // What the worker must tell the file writer this tick, worked out under the lock.
    struct WriterTick {
        ComPtr<FileWriter> writer;
        bool start = false;  // a new recording begins
        bool stop = false;   // the recording ends
        RecordingSource source;
        NamedObjects attached;  // where the new recording's feed is found, outside the lock
        std::vector<std::pair<std::u16string, EffectSwitch>> effectSwitches;
        REFERENCE_TIME streamFrameTime = 0;
        ULONGLONG run = 0;
        // Where the recording that ends stops taking pictures, and the one that begins starts.
        REFERENCE_TIME changeAt = 0;
    };
    WriterTick WriterTickLocked(REFERENCE_TIME position);
    // Outside the lock, on the worker thread; `videoSource` is the graph's picture source now.
    void DriveWriter(WriterTick& tick, IUnknown* videoSource, REFERENCE_TIME clockOrigin);

    const CLSID m_class;
    const std::shared_ptr<CallJournal> m_journal;
    std::mutex m_mirrorLock;
    std::shared_ptr<CallJournal> m_mirror;  // under m_mirrorLock
    std::string m_mirrorName;               // under m_mirrorLock
    GraphEventQueue m_events;

    mutable std::mutex m_lock;
    std::optional<GraphConfiguration> m_configuration;
    std::u16string m_loadedText;
    MediaInfo m_media;
    NamedObjects m_attached;
    NamedObjects m_parts;
    ComPtr<FileWriter> m_writer;
    bool m_writerFeedsDelays = false;  // m_writer records into the graph's stream delays
    bool m_writesStreamDumps = false;  // the file target takes the attached stream dumps
    ComPtr<VideoGrabFilter> m_grab;
    std::vector<ComPtr<LoopbackMixFilter>> m_mixers;
    bool m_built = false;
    ULONGLONG m_builds = 0;  // counts the builds, so the worker sees a rebuilt source
    std::map<std::u16string, std::u16string> m_values;  // run-time values by lower-case path
    std::map<std::u16string, LONG> m_meterLevels;
    EffectSwitches m_effectSwitches;  // of the attached effects, by name
    RunState m_state = RunState::Stopped;
    REFERENCE_TIME m_position = 0;  // at m_anchorMs
    ULONGLONG m_anchorMs = 0;
    LONGLONG m_startTime = 0;  // "state\run"
    bool m_complete = false;
    bool m_deviceLostSent = false;
    // Counts the starts from stopped and the writers retired: each start records anew, even
    // when the worker saw no stop between.
    ULONGLONG m_run = 0;
    // The worker's: the writer and run it records now.
    FileWriter* m_recordingWriter = nullptr;  // identity only
    ULONGLONG m_recordingRun = 0;
    REFERENCE_TIME m_recordingFrameTime = 0;  // its frame period; 0 while none records
    std::u16string m_recordingTarget;         // the "target\file" it records to; under the lock
    // The graph time of the last start from stopped or change of "target\file": a recording
    // begun or moved for it starts there, however late the worker looks.
    REFERENCE_TIME m_recordingChange = 0;

    LiveObjectToken m_live;
    VideoFrameOutput m_output;  // the worker thread's alone
    SoundOutput m_sound;        // the worker thread's alone
    GraphWorker m_worker;       // last: its thread reads the members above until it ends
};

// Every graph alive now, oldest first.
std::vector<GraphSummary> LiveGraphSummaries();

}  // namespace haldor::mediagraph
