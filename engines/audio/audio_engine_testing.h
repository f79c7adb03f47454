// Test hooks of the audio engine: its journal and scripted failures (by operation, and by object
// id for the objects' operations), the levels sources sound at, injected events, read-back of
// descriptions, values, levels and pushed byte counts, the worker's state and the registry of
// live engine objects. Never included by the host.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engines/audio/audio_engine.h"
#include "engines/engine_support/call_journal.h"
#include "engines/engine_support/live_objects.h"
#include "engines/engine_support/scripted_failures.h"
#include "platform/com/com_ptr.h"

namespace haldor::audio {
class AudioEngine;
}

namespace audio_engine_testing {

// Engines, objects, sinks and workers alive in the process.
LiveObjectRegistry& LiveObjects();

class AudioEngineHooks {
public:
    // The hooks of an engine made by this module; nothing for any other object.
    static std::optional<AudioEngineHooks> Of(IZorvicAudioEngine* engine);

    CallJournal& Journal();
    // Operations: "SetFormat", "SetCaptureLatency", "AttachObject", "Switch", "CreateObject",
    // "SetNotificationWindow", "GetNextEvent" (engine) and "ReadFlag", "ReadText", "SetText",
    // "GetDescription", "Update" (objects, narrowed by object id).
    ScriptedFailures& Failures();

    // Objects whose source is this text ("default", "default:1", "pid:12", an endpoint id)
    // sound at these per-channel levels.
    void SetSourceLevels(std::u16string source, std::vector<float> levels);
    // Queues an event with any texts (none stands for a missing one) and announces it as the
    // engine's own events are.
    void InjectEvent(std::optional<std::u16string> objectId,
                     std::optional<std::u16string> eventClass, std::optional<std::u16string> type,
                     std::optional<std::u16string> data);
    std::size_t QueuedEventCount();

    // By object id; nothing when no live object has it.
    std::optional<std::u16string> Description(std::u16string_view objectId);
    std::optional<std::u16string> Value(std::u16string_view objectId, std::u16string_view path);
    std::optional<std::vector<float>> Levels(std::u16string_view objectId);
    std::optional<ULONGLONG> PushedBytes(std::u16string_view objectId);
    std::size_t ObjectCount();

    WAVEFORMATEX Format();
    LONGLONG CaptureLatency();
    std::u16string CaptureLatencyOptions();
    ComPtr<IUnknown> NamedObject(const std::u16string& name);
    bool WorkerRunning();

private:
    explicit AudioEngineHooks(haldor::audio::AudioEngine* engine) : m_engine(engine) {}
    haldor::audio::AudioEngine* m_engine;
};

}  // namespace audio_engine_testing
