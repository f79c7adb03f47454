#include "engines/audio/audio_engine_testing.h"

#include "engines/audio/audio_engine_module.h"
#include "engines/audio/audio_engine_object.h"
#include "platform/ui/message_queue.h"

namespace audio_engine_testing {

LiveObjectRegistry& LiveObjects() {
    return haldor::audio::LiveObjects();
}

std::optional<AudioEngineHooks> AudioEngineHooks::Of(IZorvicAudioEngine* engine) {
    auto* ours = dynamic_cast<haldor::audio::AudioEngine*>(engine);
    if (ours == nullptr) {
        return std::nullopt;
    }
    return AudioEngineHooks(ours);
}

CallJournal& AudioEngineHooks::Journal() {
    return m_engine->Core()->Journal();
}

ScriptedFailures& AudioEngineHooks::Failures() {
    return m_engine->Core()->Failures();
}

void AudioEngineHooks::SetSourceLevels(std::u16string source, std::vector<float> levels) {
    m_engine->Core()->SetSourceLevels(std::move(source), std::move(levels));
}

void AudioEngineHooks::InjectEvent(std::optional<std::u16string> objectId,
                                   std::optional<std::u16string> eventClass,
                                   std::optional<std::u16string> type,
                                   std::optional<std::u16string> data) {
    auto announce = m_engine->Core()->QueueEvent(
        {std::move(objectId), std::move(eventClass), std::move(type), std::move(data)});
    if (announce) {
        PostMessageW(announce->window, announce->message, 0, 0);
    }
}

std::size_t AudioEngineHooks::QueuedEventCount() {
    return m_engine->Core()->QueuedEventCount();
}

std::optional<std::u16string> AudioEngineHooks::Description(std::u16string_view objectId) {
    return m_engine->Core()->DescriptionOf(objectId);
}

std::optional<std::u16string> AudioEngineHooks::Value(std::u16string_view objectId,
                                                      std::u16string_view path) {
    return m_engine->Core()->ValueOf(objectId, path);
}

std::optional<std::vector<float>> AudioEngineHooks::Levels(std::u16string_view objectId) {
    return m_engine->Core()->LevelsOf(objectId);
}

std::optional<ULONGLONG> AudioEngineHooks::PushedBytes(std::u16string_view objectId) {
    return m_engine->Core()->PushedBytesOf(objectId);
}

std::size_t AudioEngineHooks::ObjectCount() {
    return m_engine->Core()->ObjectCount();
}

WAVEFORMATEX AudioEngineHooks::Format() {
    return m_engine->Core()->Format();
}

LONGLONG AudioEngineHooks::CaptureLatency() {
    return m_engine->Core()->CaptureLatency();
}

std::u16string AudioEngineHooks::CaptureLatencyOptions() {
    return m_engine->Core()->CaptureLatencyOptions();
}

ComPtr<IUnknown> AudioEngineHooks::NamedObject(const std::u16string& name) {
    return m_engine->Core()->NamedObject(name);
}

bool AudioEngineHooks::WorkerRunning() {
    return m_engine->WorkerRunning();
}

}  // namespace audio_engine_testing
