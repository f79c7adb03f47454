#include "platform/coreaudio/simulated_endpoint_sound.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <numbers>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/coreaudio/frame_converter.h"
#include "platform/coreaudio/sample_ring.h"
#include "platform/dshow/device_catalogue.h"
#include "platform/text/wide_chars.h"

namespace haldor::devices {
namespace {

constexpr LONGLONG kUnitsPerSecond = 10'000'000;
// What a render endpoint played is kept this long for its loopback streams.
constexpr std::size_t kPlayedFrames = std::size_t{kSimulatedDeviceRate} * 4;

// Now on the platform clock, in 100-ns units.
UINT64 NowTime() {
    return GetTickCount64() * 10'000;
}

// The index of the frame at `time` (100 ns) of a stream of `rate` frames a second, and back.
LONGLONG FrameAt(UINT64 time, DWORD rate) {
    return static_cast<LONGLONG>(static_cast<__int128>(time) * rate / kUnitsPerSecond);
}
UINT64 TimeOfFrame(LONGLONG frame, DWORD rate) {
    return static_cast<UINT64>(static_cast<__int128>(frame) * kUnitsPerSecond / rate);
}

std::u16string UpperId(std::u16string id) {
    for (char16_t& c : id) {
        c = towupper(c);
    }
    return id;
}

// The product of a volume's levels for each of the first two channels, 0 when muted.
std::array<float, 2> StereoGains(const VolumeLevels& levels) {
    std::array<float, 2> gains{};
    for (std::size_t channel = 0; channel < gains.size(); ++channel) {
        const float own = channel < levels.channels.size() ? levels.channels[channel] : 1.0f;
        gains[channel] = levels.mute ? 0.0f : levels.master * own;
    }
    return gains;
}

VolumeLevels UnitLevels(WORD channels) {
    VolumeLevels levels;
    levels.channels.assign(channels, 1.0f);
    return levels;
}

HRESULT CheckLevels(const VolumeLevels& levels, std::size_t channels) {
    if (levels.channels.size() != channels) {
        return E_INVALIDARG;
    }
    return S_OK;
}

class SimulatedRender;

// A render endpoint as a device: its playing streams and what it played.
struct SimulatedDevice {
    std::mutex lock;
    sound::SampleRing played{kPlayedFrames};
    std::vector<SimulatedRender*> streams;

    // Plays every stream up to `now` (a 48 kHz frame).
    void AdvanceLocked(LONGLONG now);
};

std::shared_ptr<SimulatedDevice> SimulatedDeviceOf(const std::u16string& endpointId) {
    static std::mutex* registryLock = new std::mutex;
    static auto* registry = new std::map<std::u16string, std::weak_ptr<SimulatedDevice>>;
    std::lock_guard guard(*registryLock);
    std::weak_ptr<SimulatedDevice>& slot = (*registry)[UpperId(endpointId)];
    std::shared_ptr<SimulatedDevice> device = slot.lock();
    if (!device) {
        device = std::make_shared<SimulatedDevice>();
        slot = device;
    }
    for (auto it = registry->begin(); it != registry->end();) {
        it = it->second.expired() ? registry->erase(it) : std::next(it);
    }
    return device;
}

// What every simulated stream shares: whether its endpoint is still there.
class EndpointWatch {
public:
    explicit EndpointWatch(std::u16string id) : m_id(std::move(id)) {}

    // False once the endpoint is gone or no longer active; it stays gone.
    bool Present() {
        const ULONGLONG changes = EndpointChangeCount();
        if (m_present && changes != m_seenChanges) {
            m_seenChanges = changes;
            const std::optional<EndpointEntry> endpoint = FindEndpoint(m_id);
            m_present = endpoint && (endpoint->state & kEndpointActive) != 0;
        }
        return m_present;
    }
    const std::u16string& Id() const { return m_id; }

private:
    std::u16string m_id;
    ULONGLONG m_seenChanges = EndpointChangeCount();
    bool m_present = true;
};

// ---- Render ----

class SimulatedRender final : public EndpointStream {
public:
    SimulatedRender(const EndpointEntry& endpoint, const StreamRequest& request)
        : m_device(SimulatedDeviceOf(endpoint.id)),
          m_watch(endpoint.id),
          m_channels(request.channels),
          m_bufferFrames(request.bufferFrames),
          m_levels(UnitLevels(request.channels)) {
        std::lock_guard guard(m_device->lock);
        m_device->streams.push_back(this);
    }
    ~SimulatedRender() override {
        std::lock_guard guard(m_device->lock);
        auto& streams = m_device->streams;
        streams.erase(std::remove(streams.begin(), streams.end(), this), streams.end());
    }

    HRESULT Start() override {
        std::lock_guard guard(m_device->lock);
        HRESULT hr = CheckLocked();
        if (SUCCEEDED(hr) && !m_started) {
            m_started = true;
            m_next = FrameAt(NowTime(), kSimulatedDeviceRate);
        }
        return hr;
    }
    HRESULT Stop() override {
        std::lock_guard guard(m_device->lock);
        HRESULT hr = CheckLocked();
        if (SUCCEEDED(hr)) {
            m_device->AdvanceLocked(FrameAt(NowTime(), kSimulatedDeviceRate));
            m_started = false;
        }
        return hr;
    }
    HRESULT Reset() override {
        std::lock_guard guard(m_device->lock);
        if (m_started) {
            return AUDCLNT_E_NOT_STOPPED;
        }
        m_queue.clear();
        return CheckLocked();
    }
    REFERENCE_TIME Latency() override { return 0; }
    HRESULT Padding(UINT32* frames) override {
        std::lock_guard guard(m_device->lock);
        HRESULT hr = AdvanceAndCheckLocked();
        *frames = static_cast<UINT32>(m_queue.size() / 2);
        return hr;
    }
    HRESULT Write(const float* samples, UINT32 frames) override {
        std::lock_guard guard(m_device->lock);
        if (HRESULT hr = AdvanceAndCheckLocked(); FAILED(hr)) {
            return hr;
        }
        if (m_queue.size() / 2 + frames > m_bufferFrames) {
            return AUDCLNT_E_BUFFER_TOO_LARGE;
        }
        const WORD right = m_channels > 1 ? 1 : 0;
        for (UINT32 frame = 0; frame < frames; ++frame) {
            const float* at = samples == nullptr ? nullptr : samples + frame * m_channels;
            m_queue.push_back(at == nullptr ? 0.0f : at[0]);
            m_queue.push_back(at == nullptr ? 0.0f : at[right]);
        }
        return S_OK;
    }
    HRESULT Position(UINT64* position, UINT64* time) override {
        std::lock_guard guard(m_device->lock);
        const UINT64 now = NowTime();
        HRESULT hr = AdvanceAndCheckLocked(now);
        *position = m_played;
        *time = now;
        return hr;
    }
    HRESULT NextPacketFrames(UINT32*) override { return AUDCLNT_E_WRONG_ENDPOINT_TYPE; }
    HRESULT TakePacket(CapturePacket*) override { return AUDCLNT_E_WRONG_ENDPOINT_TYPE; }
    HRESULT GetVolume(VolumeLevels* levels) override {
        std::lock_guard guard(m_device->lock);
        *levels = m_levels;
        return CheckLocked();
    }
    HRESULT SetVolume(const VolumeLevels& levels) override {
        if (HRESULT hr = CheckLevels(levels, m_channels); FAILED(hr)) {
            return hr;
        }
        std::lock_guard guard(m_device->lock);
        m_device->AdvanceLocked(FrameAt(NowTime(), kSimulatedDeviceRate));
        m_levels = levels;
        return CheckLocked();
    }

    // Plays what is queued up to the frame `now`, into what the device played.
    void PlayLocked(LONGLONG now) {
        if (!m_started) {
            return;
        }
        const auto queued = static_cast<LONGLONG>(m_queue.size() / 2);
        const LONGLONG frames = std::min(queued, std::max<LONGLONG>(now - m_next, 0));
        if (frames > 0) {
            m_stereo.assign(m_queue.begin(), m_queue.begin() + frames * 2);
            m_queue.erase(m_queue.begin(), m_queue.begin() + frames * 2);
            m_device->played.Mix(m_next, m_stereo.data(), static_cast<std::size_t>(frames),
                                 StereoGains(m_levels));
            m_next += frames;
            m_played += static_cast<UINT64>(frames);
        }
        if (m_queue.empty()) {
            m_next = std::max(m_next, now);  // a stream that ran dry waits for its next frames
        }
    }

private:
    HRESULT CheckLocked() { return m_watch.Present() ? S_OK : AUDCLNT_E_DEVICE_INVALIDATED; }
    HRESULT AdvanceAndCheckLocked(UINT64 now = NowTime()) {
        m_device->AdvanceLocked(FrameAt(now, kSimulatedDeviceRate));
        return CheckLocked();
    }

    std::shared_ptr<SimulatedDevice> m_device;
    EndpointWatch m_watch;
    const WORD m_channels;
    const UINT32 m_bufferFrames;
    // Guarded by the device's lock:
    VolumeLevels m_levels;
    bool m_started = false;
    std::deque<float> m_queue;  // stereo frames written and not yet played
    LONGLONG m_next = 0;        // the device frame the next queued frame plays at
    UINT64 m_played = 0;
    std::vector<float> m_stereo;
};

void SimulatedDevice::AdvanceLocked(LONGLONG now) {
    for (SimulatedRender* stream : streams) {
        stream->PlayLocked(now);
    }
}

// ---- Capture and loopback ----

// What the capture streams share: the packet waiting, its making and its volume.
class SimulatedCapture : public EndpointStream {
public:
    SimulatedCapture(const EndpointEntry& endpoint, const StreamRequest& request)
        : m_watch(endpoint.id),
          m_channels(request.channels),
          m_rate(request.rate),
          m_bufferFrames(request.bufferFrames),
          m_levels(UnitLevels(request.channels)) {}

    HRESULT Start() override {
        std::lock_guard guard(m_lock);
        if (!m_started) {
            m_started = true;
            Begin(NowTime());
        }
        return Check();
    }
    HRESULT Stop() override {
        std::lock_guard guard(m_lock);
        m_started = false;
        return Check();
    }
    HRESULT Reset() override {
        std::lock_guard guard(m_lock);
        if (m_started) {
            return AUDCLNT_E_NOT_STOPPED;
        }
        m_pending.reset();
        return Check();
    }
    REFERENCE_TIME Latency() override { return 0; }
    HRESULT Padding(UINT32* frames) override { return NextPacketFrames(frames); }
    HRESULT Write(const float*, UINT32) override { return AUDCLNT_E_WRONG_ENDPOINT_TYPE; }
    HRESULT Position(UINT64*, UINT64*) override { return AUDCLNT_E_WRONG_ENDPOINT_TYPE; }
    HRESULT NextPacketFrames(UINT32* frames) override {
        std::lock_guard guard(m_lock);
        HRESULT hr = PrepareLocked();
        *frames = m_pending ? m_pending->frames : 0;
        return hr;
    }
    HRESULT TakePacket(CapturePacket* packet) override {
        std::lock_guard guard(m_lock);
        if (HRESULT hr = PrepareLocked(); FAILED(hr)) {
            return hr;
        }
        if (!m_pending) {
            return AUDCLNT_S_BUFFER_EMPTY;
        }
        *packet = std::move(*m_pending);
        m_pending.reset();
        return S_OK;
    }
    HRESULT GetVolume(VolumeLevels* levels) override {
        std::lock_guard guard(m_lock);
        *levels = m_levels;
        return Check();
    }
    HRESULT SetVolume(const VolumeLevels& levels) override {
        if (HRESULT hr = CheckLevels(levels, m_channels); FAILED(hr)) {
            return hr;
        }
        std::lock_guard guard(m_lock);
        m_levels = levels;
        return Check();
    }

protected:
    // Starts hearing at `now`.
    virtual void Begin(UINT64 now) = 0;
    // Makes the packet of what was heard up to `now`, when there is any.
    virtual std::optional<CapturePacket> Hear(UINT64 now) = 0;

    // Scales a packet's samples by the stream's volume, channel by channel.
    void ApplyVolume(std::vector<float>& samples) const {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const std::size_t channel = i % m_channels;
            samples[i] *= m_levels.mute ? 0.0f : m_levels.master * m_levels.channels[channel];
        }
    }

    EndpointWatch m_watch;
    const WORD m_channels;
    const DWORD m_rate;
    const UINT32 m_bufferFrames;
    UINT64 m_position = 0;  // the index of the next frame handed out

private:
    HRESULT Check() { return m_watch.Present() ? S_OK : AUDCLNT_E_DEVICE_INVALIDATED; }
    HRESULT PrepareLocked() {
        if (HRESULT hr = Check(); FAILED(hr)) {
            m_pending.reset();
            return hr;
        }
        if (!m_pending && m_started) {
            m_pending = Hear(NowTime());
        }
        return S_OK;
    }

    std::mutex m_lock;
    VolumeLevels m_levels;
    bool m_started = false;
    std::optional<CapturePacket> m_pending;
};

// Hears what a render endpoint plays.
class SimulatedLoopback final : public SimulatedCapture {
public:
    SimulatedLoopback(const EndpointEntry& endpoint, const StreamRequest& request)
        : SimulatedCapture(endpoint, request),
          m_device(SimulatedDeviceOf(endpoint.id)),
          m_converter(kSimulatedDeviceRate, 2, request.rate, request.channels) {}

private:
    void Begin(UINT64 now) override {
        m_next = FrameAt(now, kSimulatedDeviceRate);
        m_converter.Restart();
    }
    std::optional<CapturePacket> Hear(UINT64 now) override {
        const LONGLONG end = FrameAt(now, kSimulatedDeviceRate);
        CapturePacket packet;
        // What the buffer cannot hold was lost.
        const auto capacity = static_cast<LONGLONG>(static_cast<__int128>(m_bufferFrames) *
                                                    kSimulatedDeviceRate / m_rate);
        if (end - m_next > capacity) {
            m_next = end - capacity;
            packet.flags |= AUDCLNT_BUFFERFLAGS_DATA_DISCONTINUITY;
            m_converter.Restart();
        }
        if (end <= m_next) {
            return std::nullopt;
        }
        const auto frames = static_cast<std::size_t>(end - m_next);
        m_played.assign(frames * 2, 0.0f);
        {
            std::lock_guard guard(m_device->lock);
            m_device->AdvanceLocked(end);
            m_device->played.AddTo(m_next, frames, {1.0f, 1.0f}, m_played.data());
        }
        packet.frames =
            static_cast<UINT32>(m_converter.Convert(m_played.data(), frames, packet.samples));
        if (packet.frames == 0) {
            return std::nullopt;
        }
        ApplyVolume(packet.samples);
        packet.time = TimeOfFrame(m_next, kSimulatedDeviceRate);
        packet.position = m_position;
        m_position += packet.frames;
        m_next = end;
        return packet;
    }

    std::shared_ptr<SimulatedDevice> m_device;
    sound::FrameConverter m_converter;
    LONGLONG m_next = 0;  // the device frame heard next
    std::vector<float> m_played;
};

// Hears a capture endpoint's tone.
class SimulatedMicrophone final : public SimulatedCapture {
public:
    using SimulatedCapture::SimulatedCapture;

private:
    void Begin(UINT64 now) override { m_next = FrameAt(now, m_rate); }
    std::optional<CapturePacket> Hear(UINT64 now) override {
        const LONGLONG end = FrameAt(now, m_rate);
        CapturePacket packet;
        if (end - m_next > static_cast<LONGLONG>(m_bufferFrames)) {
            m_next = end - m_bufferFrames;
            packet.flags |= AUDCLNT_BUFFERFLAGS_DATA_DISCONTINUITY;
        }
        if (end <= m_next) {
            return std::nullopt;
        }
        packet.frames = static_cast<UINT32>(end - m_next);
        packet.time = TimeOfFrame(m_next, m_rate);
        packet.position = m_position;
        m_position += packet.frames;
        const std::optional<EndpointEntry> endpoint = FindEndpoint(m_watch.Id());
        const float amplitude =
            endpoint && !endpoint->mute ? kSimulatedToneAmplitude * endpoint->masterVolume : 0.0f;
        const double hz = endpoint ? endpoint->toneHz : 0.0;
        if (hz <= 0.0 || amplitude == 0.0f) {
            packet.flags |= AUDCLNT_BUFFERFLAGS_SILENT;
        } else {
            packet.samples.resize(static_cast<std::size_t>(packet.frames) * m_channels);
            const double step = 2.0 * std::numbers::pi * hz / m_rate;
            for (UINT32 frame = 0; frame < packet.frames; ++frame) {
                // The phase of the frame's place in time, so the tone runs on between packets.
                const auto index = static_cast<double>(m_next + frame);
                const auto sample = static_cast<float>(amplitude * std::sin(step * index));
                std::fill_n(packet.samples.begin() + frame * m_channels, m_channels, sample);
            }
            ApplyVolume(packet.samples);
        }
        m_next = end;
        return packet;
    }

    LONGLONG m_next = 0;  // the frame heard next
};

}  // namespace

HRESULT OpenSimulatedStream(const EndpointEntry& endpoint, const StreamRequest& request,
                            std::shared_ptr<EndpointStream>* stream) {
    switch (request.direction) {
        case StreamDirection::Render:
            if (request.rate != kSimulatedDeviceRate) {
                return AUDCLNT_E_UNSUPPORTED_FORMAT;
            }
            *stream = std::make_shared<SimulatedRender>(endpoint, request);
            return S_OK;
        case StreamDirection::Loopback:
            *stream = std::make_shared<SimulatedLoopback>(endpoint, request);
            return S_OK;
        case StreamDirection::Capture:
            *stream = std::make_shared<SimulatedMicrophone>(endpoint, request);
            return S_OK;
    }
    return E_INVALIDARG;
}

}  // namespace haldor::devices
