// The state of one audio engine, behind one lock: the mix format and capture latency, named
// objects, the audio objects' descriptions and sinks, the meters' schedule, the event queue and
// the notification target. The engine's COM objects and its worker share it; it never calls
// host code, so callers announce events (PostMessageW) after it returned.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engines/audio/audio_description.h"
#include "engines/audio/audio_engine.h"
#include "engines/audio/audio_sink.h"
#include "engines/engine_support/call_journal.h"
#include "engines/engine_support/endpoint_capture.h"
#include "engines/engine_support/scripted_failures.h"
#include "platform/com/com_ptr.h"

namespace haldor::audio {

// An event as GetNextEvent hands it out; a missing text is handed out as null.
struct AudioEvent {
    std::optional<std::u16string> objectId;
    std::optional<std::u16string> eventClass;
    std::optional<std::u16string> type;
    std::optional<std::u16string> data;
};

// Where an event that made the queue non-empty is announced.
struct Announcement {
    HWND window = nullptr;
    UINT message = 0;
};

// The oldest events are dropped beyond this many, so a host that stops draining cannot make
// the queue grow without end.
inline constexpr std::size_t kMaxQueuedEvents = 1024;

class AudioEngineCore {
public:
    using ObjectHandle = std::uint64_t;

    AudioEngineCore();

    CallJournal& Journal() { return m_journal; }
    ScriptedFailures& Failures() { return m_failures; }

    HRESULT SetFormat(const WAVEFORMATEX& format);
    WAVEFORMATEX Format() const;
    void SetCaptureLatency(LONGLONG latency, std::u16string options);
    LONGLONG CaptureLatency() const;
    std::u16string CaptureLatencyOptions() const;
    void SetNamedObject(const std::u16string& name, IUnknown* object);
    ComPtr<IUnknown> NamedObject(const std::u16string& name) const;
    void SetNotificationWindow(HWND window, UINT message);

    // Objects. Add checks the description's meaning and its endpoint; Replace does the same and
    // keeps the old document when the new one is refused.
    HRESULT AddObject(xml::DocumentPtr document, std::shared_ptr<SinkState> sink,
                      ObjectHandle* handle);
    void RemoveObject(ObjectHandle handle);
    HRESULT ReplaceDescription(ObjectHandle handle, xml::DocumentPtr document);
    // The object's id, for journals; empty for an unknown handle.
    std::u16string ObjectId(ObjectHandle handle) const;
    std::optional<std::u16string> ReadValue(ObjectHandle handle, std::u16string_view path) const;
    HRESULT WriteValue(ObjectHandle handle, std::u16string_view path, std::u16string_view value);
    std::u16string Description(ObjectHandle handle) const;

    // By object id (the first live object with it), for tests.
    std::optional<std::u16string> DescriptionOf(std::u16string_view id) const;
    std::optional<std::u16string> ValueOf(std::u16string_view id, std::u16string_view path) const;
    std::optional<ULONGLONG> PushedBytesOf(std::u16string_view id) const;
    std::optional<std::vector<float>> LevelsOf(std::u16string_view id) const;
    std::size_t ObjectCount() const;

    // The object's sound at the mix frames [first, first + frames), written to `out` (stereo
    // frames): silence for an unknown handle.
    void MixSamples(ObjectHandle handle, LONGLONG first, std::size_t frames, float* out) const;

    // What sources without pushed samples sound like: by source text, as the description writes
    // it. Sources without levels are silent.
    void SetSourceLevels(std::u16string source, std::vector<float> levels);

    // Queues an event; answers where to announce it when the queue was empty.
    std::optional<Announcement> QueueEvent(AudioEvent event);
    bool TakeEvent(AudioEvent* event);
    std::size_t QueuedEventCount() const;

    // Queues the meters events due at `now` (ms on the platform clock); answers the tick of the
    // next one (~0 when none is scheduled) and where to announce, when the queue became
    // non-empty.
    ULONGLONG RunDueMeters(ULONGLONG now, std::optional<Announcement>* announce);

    // Schedules every object's next meters one period after `now`: meters do not catch up on the
    // time the engine was switched off.
    void RestartMeters(ULONGLONG now);

    // Called (under the lock) when the meters' schedule changes, to wake the worker.
    void SetScheduleChanged(std::function<void()> wake);

private:
    struct ObjectState {
        xml::DocumentPtr document;
        AudioObjectModel model;
        std::shared_ptr<SinkState> sink;
        std::shared_ptr<sound::EndpointCapture> capture;  // for a device's sound
        ULONGLONG nextMeterDue = 0;
    };

    HRESULT CheckModel(const xml::Document& document, AudioObjectModel* model) const;
    void Reschedule(ObjectState& state, const std::optional<LONGLONG>& oldPeriod);
    const ObjectState* FindById(std::u16string_view id) const;
    std::vector<float> OutputLevels(const ObjectState& state,
                                    std::vector<const ObjectState*>& path) const;
    std::vector<float> SourceLevels(const ObjectState& state,
                                    std::vector<const ObjectState*>& path) const;
    std::optional<Announcement> QueueEventLocked(AudioEvent event);
    // Adds the object's sound, each channel times its gain, to `out`.
    void AddSound(const ObjectState& state, LONGLONG first, std::size_t frames,
                  const std::array<float, 2>& gains, float* out,
                  std::vector<const ObjectState*>& path) const;

    mutable std::mutex m_lock;
    CallJournal m_journal;
    ScriptedFailures m_failures;
    WAVEFORMATEX m_format{};
    LONGLONG m_latency = 0;
    std::u16string m_latencyOptions;
    std::map<std::u16string, ComPtr<IUnknown>> m_namedObjects;
    HWND m_window = nullptr;
    UINT m_message = 0;
    std::map<ObjectHandle, ObjectState> m_objects;  // in creation order
    ObjectHandle m_nextHandle = 1;
    std::map<std::u16string, std::vector<float>> m_sourceLevels;
    std::deque<AudioEvent> m_events;  // oldest first
    std::function<void()> m_wake;
};

// The levels as the "meters" events write them: "0.250000,0.500000".
std::u16string FormatLevels(const std::vector<float>& levels);

}  // namespace haldor::audio
