#include "engines/audio/audio_engine_core.h"

#include <algorithm>
#include <charconv>

#include "engines/audio/audio_value_paths.h"
#include "platform/clock/clock.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/device_catalogue.h"

namespace haldor::audio {
namespace {

constexpr ULONGLONG kNoMeterDue = ~0ull;
// A worker that fell far behind (a clock moved by hours) catches up this many periods at most.
constexpr int kMaxMeterCatchUp = 16;

// What an object hears when its source is one of the machine's devices; none otherwise.
std::shared_ptr<sound::EndpointCapture> CaptureFor(const AudioObjectModel& model,
                                                   const WAVEFORMATEX& format) {
    if (model.kind != SourceKind::DefaultRender && model.kind != SourceKind::DefaultCapture &&
        model.kind != SourceKind::Endpoint) {
        return nullptr;
    }
    return std::make_shared<sound::EndpointCapture>(
        model.source, sound::CaptureFormat{format.nSamplesPerSec, format.nChannels});
}

ULONGLONG PeriodMs(LONGLONG period) {
    return static_cast<ULONGLONG>(period / 10'000);
}

void AddScaled(std::vector<float>& sum, const std::vector<float>& levels, float factor) {
    if (sum.size() < levels.size()) {
        sum.resize(levels.size(), 0.0f);
    }
    for (std::size_t i = 0; i < levels.size(); ++i) {
        sum[i] += levels[i] * factor;
    }
}

}  // namespace

std::u16string FormatLevels(const std::vector<float>& levels) {
    std::u16string text;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        char buffer[64];
        auto [end, error] =
            std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(levels[i]),
                          std::chars_format::fixed, 6);
        if (i != 0) {
            text.push_back(u',');
        }
        text.append(buffer, error == std::errc{} ? end : buffer);
    }
    return text;
}

AudioEngineCore::AudioEngineCore() : m_format(FloatWaveFormat(2, 48000)) {}

HRESULT AudioEngineCore::SetFormat(const WAVEFORMATEX& format) {
    if (format.wFormatTag != WAVE_FORMAT_IEEE_FLOAT || format.wBitsPerSample != 32 ||
        format.nChannels == 0 || format.nChannels > kMaxAudioChannels ||
        format.nBlockAlign != format.nChannels * 4 || format.nSamplesPerSec == 0) {
        return E_INVALIDARG;
    }
    std::lock_guard lock(m_lock);
    m_format = format;
    m_format.cbSize = 0;  // extra format bytes are not read
    return S_OK;
}

WAVEFORMATEX AudioEngineCore::Format() const {
    std::lock_guard lock(m_lock);
    return m_format;
}

void AudioEngineCore::SetCaptureLatency(LONGLONG latency, std::u16string options) {
    std::lock_guard lock(m_lock);
    m_latency = latency;
    m_latencyOptions = std::move(options);
}

LONGLONG AudioEngineCore::CaptureLatency() const {
    std::lock_guard lock(m_lock);
    return m_latency;
}

std::u16string AudioEngineCore::CaptureLatencyOptions() const {
    std::lock_guard lock(m_lock);
    return m_latencyOptions;
}

void AudioEngineCore::SetNamedObject(const std::u16string& name, IUnknown* object) {
    ComPtr<IUnknown> old;  // released after the lock: its release may run host code
    std::lock_guard lock(m_lock);
    auto found = m_namedObjects.find(name);
    if (found != m_namedObjects.end()) {
        old = std::move(found->second);
        m_namedObjects.erase(found);
    }
    if (object != nullptr) {
        m_namedObjects.emplace(name, ComPtr<IUnknown>(object));
    }
}

ComPtr<IUnknown> AudioEngineCore::NamedObject(const std::u16string& name) const {
    std::lock_guard lock(m_lock);
    auto found = m_namedObjects.find(name);
    return found == m_namedObjects.end() ? nullptr : found->second;
}

void AudioEngineCore::SetNotificationWindow(HWND window, UINT message) {
    std::lock_guard lock(m_lock);
    m_window = window;
    m_message = message;
}

HRESULT AudioEngineCore::CheckModel(const xml::Document& document, AudioObjectModel* model) const {
    HRESULT hr = ReadAudioObjectModel(document, kMaxAudioChannels, model);
    if (FAILED(hr)) {
        return hr;
    }
    if (model->kind == SourceKind::Endpoint && !devices::FindEndpoint(model->source)) {
        return E_NOTFOUND;
    }
    return S_OK;
}

void AudioEngineCore::Reschedule(ObjectState& state, const std::optional<LONGLONG>& oldPeriod) {
    if (state.model.meterPeriod == oldPeriod) {
        return;
    }
    state.nextMeterDue = state.model.meterPeriod
                             ? GetTickCount64() + PeriodMs(*state.model.meterPeriod)
                             : kNoMeterDue;
    if (m_wake) {
        m_wake();
    }
}

HRESULT AudioEngineCore::AddObject(xml::DocumentPtr document, std::shared_ptr<SinkState> sink,
                                   ObjectHandle* handle) {
    ObjectState state{std::move(document), {}, std::move(sink), nullptr, kNoMeterDue};
    HRESULT hr = CheckModel(*state.document, &state.model);
    if (FAILED(hr)) {
        return hr;
    }
    state.capture = CaptureFor(state.model, Format());
    std::lock_guard lock(m_lock);
    *handle = m_nextHandle++;
    ObjectState& added = m_objects.emplace(*handle, std::move(state)).first->second;
    Reschedule(added, std::nullopt);
    return S_OK;
}

void AudioEngineCore::RemoveObject(ObjectHandle handle) {
    std::lock_guard lock(m_lock);
    m_objects.erase(handle);
}

HRESULT AudioEngineCore::ReplaceDescription(ObjectHandle handle, xml::DocumentPtr document) {
    AudioObjectModel model;
    HRESULT hr = CheckModel(*document, &model);
    if (FAILED(hr)) {
        return hr;
    }
    std::lock_guard lock(m_lock);
    auto found = m_objects.find(handle);
    if (found == m_objects.end()) {
        return E_UNEXPECTED;
    }
    std::optional<LONGLONG> oldPeriod = found->second.model.meterPeriod;
    if (model.source != found->second.model.source) {
        found->second.capture = CaptureFor(model, m_format);
    }
    found->second.document = std::move(document);
    found->second.model = std::move(model);
    Reschedule(found->second, oldPeriod);
    return S_OK;
}

std::u16string AudioEngineCore::ObjectId(ObjectHandle handle) const {
    std::lock_guard lock(m_lock);
    auto found = m_objects.find(handle);
    return found == m_objects.end() ? std::u16string() : found->second.model.id;
}

std::optional<std::u16string> AudioEngineCore::ReadValue(ObjectHandle handle,
                                                         std::u16string_view path) const {
    std::lock_guard lock(m_lock);
    auto found = m_objects.find(handle);
    if (found == m_objects.end()) {
        return std::nullopt;
    }
    xml::Node attribute = FindPathAttribute(found->second.document->DocumentElement(), path);
    if (!attribute) {
        return std::nullopt;
    }
    return attribute.Text().str();
}

HRESULT AudioEngineCore::WriteValue(ObjectHandle handle, std::u16string_view path,
                                    std::u16string_view value) {
    xml::DocumentPtr changed;
    {
        std::lock_guard lock(m_lock);
        auto found = m_objects.find(handle);
        if (found == m_objects.end()) {
            return E_UNEXPECTED;
        }
        // The change is made on a copy, so a value the object cannot use leaves it as it was.
        changed = xml::Document::CopyOf(found->second.document->DocumentElement(), true);
    }
    if (!changed) {
        return E_OUTOFMEMORY;
    }
    HRESULT hr = WritePathAttribute(changed->DocumentElement(), path, value);
    if (FAILED(hr)) {
        return hr;
    }
    return ReplaceDescription(handle, std::move(changed));
}

std::u16string AudioEngineCore::Description(ObjectHandle handle) const {
    std::lock_guard lock(m_lock);
    auto found = m_objects.find(handle);
    return found == m_objects.end() ? std::u16string()
                                    : found->second.document->DocumentElement().Xml().str();
}

const AudioEngineCore::ObjectState* AudioEngineCore::FindById(std::u16string_view id) const {
    for (const auto& [handle, state] : m_objects) {
        if (state.model.id == id) {
            return &state;
        }
    }
    return nullptr;
}

std::optional<std::u16string> AudioEngineCore::DescriptionOf(std::u16string_view id) const {
    std::lock_guard lock(m_lock);
    const ObjectState* state = FindById(id);
    if (state == nullptr) {
        return std::nullopt;
    }
    return state->document->DocumentElement().Xml().str();
}

std::optional<std::u16string> AudioEngineCore::ValueOf(std::u16string_view id,
                                                       std::u16string_view path) const {
    std::lock_guard lock(m_lock);
    const ObjectState* state = FindById(id);
    if (state == nullptr) {
        return std::nullopt;
    }
    xml::Node attribute = FindPathAttribute(state->document->DocumentElement(), path);
    if (!attribute) {
        return std::nullopt;
    }
    return attribute.Text().str();
}

std::optional<ULONGLONG> AudioEngineCore::PushedBytesOf(std::u16string_view id) const {
    std::lock_guard lock(m_lock);
    const ObjectState* state = FindById(id);
    if (state == nullptr) {
        return std::nullopt;
    }
    return state->sink->PushedBytes();
}

std::optional<std::vector<float>> AudioEngineCore::LevelsOf(std::u16string_view id) const {
    std::lock_guard lock(m_lock);
    const ObjectState* state = FindById(id);
    if (state == nullptr) {
        return std::nullopt;
    }
    std::vector<const ObjectState*> path;
    return OutputLevels(*state, path);
}

std::size_t AudioEngineCore::ObjectCount() const {
    std::lock_guard lock(m_lock);
    return m_objects.size();
}

void AudioEngineCore::SetSourceLevels(std::u16string source, std::vector<float> levels) {
    levels.resize(std::min<std::size_t>(levels.size(), kMaxAudioChannels));
    std::lock_guard lock(m_lock);
    m_sourceLevels[std::move(source)] = std::move(levels);
}

std::vector<float> AudioEngineCore::SourceLevels(const ObjectState& state,
                                                 std::vector<const ObjectState*>& path) const {
    std::vector<float> levels(m_format.nChannels, 0.0f);
    switch (state.model.kind) {
        case SourceKind::Mix:
            for (const MixChild& child : state.model.children) {
                const ObjectState* childState = child.id.empty() ? nullptr : FindById(child.id);
                if (childState == nullptr || !child.enabled ||
                    std::find(path.begin(), path.end(), childState) != path.end()) {
                    continue;  // unknown, switched off, or a mix that contains itself
                }
                AddScaled(levels, OutputLevels(*childState, path), child.level);
            }
            return levels;
        case SourceKind::Custom: {
            std::vector<float> pushed = state.sink->Levels();
            return pushed.empty() ? levels : pushed;
        }
        default: {
            auto set = m_sourceLevels.find(state.model.source);
            return set == m_sourceLevels.end() ? levels : set->second;
        }
    }
}

std::vector<float> AudioEngineCore::OutputLevels(const ObjectState& state,
                                                 std::vector<const ObjectState*>& path) const {
    path.push_back(&state);
    std::vector<float> levels = SourceLevels(state, path);
    path.pop_back();
    float gain = state.model.Gain();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        float channelVolume =
            i < state.model.channelVolumes.size() ? state.model.channelVolumes[i] : 1.0f;
        levels[i] *= gain * channelVolume;
    }
    return levels;
}

void AudioEngineCore::MixSamples(ObjectHandle handle, LONGLONG first, std::size_t frames,
                                 float* out) const {
    std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard lock(m_lock);
    auto found = m_objects.find(handle);
    if (found == m_objects.end()) {
        return;
    }
    std::vector<const ObjectState*> path;
    AddSound(found->second, first, frames, {1.0f, 1.0f}, out, path);
}

void AudioEngineCore::AddSound(const ObjectState& state, LONGLONG first, std::size_t frames,
                               const std::array<float, 2>& gains, float* out,
                               std::vector<const ObjectState*>& path) const {
    std::array<float, 2> own = gains;
    for (std::size_t channel = 0; channel < own.size(); ++channel) {
        const float channelVolume = channel < state.model.channelVolumes.size()
                                        ? state.model.channelVolumes[channel]
                                        : 1.0f;
        own[channel] *= state.model.Gain() * channelVolume;
    }
    if (own[0] == 0.0f && own[1] == 0.0f) {
        return;  // switched off or turned down: nothing below it is heard
    }
    switch (state.model.kind) {
        case SourceKind::Mix:
            path.push_back(&state);
            for (const MixChild& child : state.model.children) {
                const ObjectState* childState = child.id.empty() ? nullptr : FindById(child.id);
                if (childState == nullptr || !child.enabled ||
                    std::find(path.begin(), path.end(), childState) != path.end()) {
                    continue;  // unknown, switched off, or a mix that contains itself
                }
                AddSound(*childState, first, frames, {own[0] * child.level, own[1] * child.level},
                         out, path);
            }
            path.pop_back();
            return;
        case SourceKind::Custom:
            state.sink->AddSamples(first, frames, own, out);
            return;
        default:
            if (state.capture) {
                state.capture->AddTo(first, frames, own, out);
            }
            return;
    }
}

std::optional<Announcement> AudioEngineCore::QueueEventLocked(AudioEvent event) {
    bool wasEmpty = m_events.empty();
    if (m_events.size() == kMaxQueuedEvents) {
        m_events.pop_front();
    }
    m_events.push_back(std::move(event));
    if (!wasEmpty || m_window == nullptr) {
        return std::nullopt;
    }
    return Announcement{m_window, m_message};
}

std::optional<Announcement> AudioEngineCore::QueueEvent(AudioEvent event) {
    std::lock_guard lock(m_lock);
    return QueueEventLocked(std::move(event));
}

bool AudioEngineCore::TakeEvent(AudioEvent* event) {
    std::lock_guard lock(m_lock);
    if (m_events.empty()) {
        return false;
    }
    *event = std::move(m_events.front());
    m_events.pop_front();
    return true;
}

std::size_t AudioEngineCore::QueuedEventCount() const {
    std::lock_guard lock(m_lock);
    return m_events.size();
}

ULONGLONG AudioEngineCore::RunDueMeters(ULONGLONG now, std::optional<Announcement>* announce) {
    std::lock_guard lock(m_lock);
    ULONGLONG next = kNoMeterDue;
    for (auto& [handle, state] : m_objects) {
        if (!state.model.meterPeriod) {
            continue;
        }
        ULONGLONG period = PeriodMs(*state.model.meterPeriod);
        for (int run = 0; state.nextMeterDue <= now; ++run) {
            if (run == kMaxMeterCatchUp) {
                state.nextMeterDue = now + period;
                break;
            }
            std::vector<const ObjectState*> path;
            std::optional<Announcement> queued = QueueEventLocked(
                {state.model.id, u"meters", u"meters", FormatLevels(OutputLevels(state, path))});
            if (queued) {
                *announce = queued;
            }
            state.nextMeterDue += period;
        }
        next = std::min(next, state.nextMeterDue);
    }
    return next;
}

void AudioEngineCore::RestartMeters(ULONGLONG now) {
    std::lock_guard lock(m_lock);
    for (auto& [handle, state] : m_objects) {
        if (state.model.meterPeriod) {
            state.nextMeterDue = now + PeriodMs(*state.model.meterPeriod);
        }
    }
}

void AudioEngineCore::SetScheduleChanged(std::function<void()> wake) {
    std::lock_guard lock(m_lock);
    m_wake = std::move(wake);
}

}  // namespace haldor::audio
