#include "platform/coreaudio/sound_server_stream.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/clock/clock.h"
#include "platform/coreaudio/sound_server_endpoints.h"

namespace haldor::devices::sound_server {
namespace {

// Captured sound reaches the reader in pieces of about this long.
constexpr pa_usec_t kCaptureFragmentUs = 10'000;
// A playback stream that ran dry plays again once this much is queued.
constexpr pa_usec_t kPlaybackRestartUs = 10'000;

// Now on the platform clock, in 100-ns units.
UINT64 NowTime() {
    return GetTickCount64() * 10'000;
}

class ServerStream final : public EndpointStream {
public:
    ServerStream(std::shared_ptr<ServerLoop> loop, const StreamRequest& request)
        : m_loop(std::move(loop)),
          m_request(request),
          m_frameBytes(static_cast<std::size_t>(request.channels) * sizeof(float)) {
        m_levels.channels.assign(request.channels, 1.0f);
    }

    ~ServerStream() override {
        LoopLock lock(*m_loop);
        if (m_stream != nullptr) {
            pa_stream_set_state_callback(m_stream, nullptr, nullptr);
            pa_stream_set_read_callback(m_stream, nullptr, nullptr);
            pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
    }

    // With the loop's lock held.
    HRESULT ConnectLocked(pa_context* context, const EndpointEntry& endpoint) {
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, m_request.rate,
                                  static_cast<uint8_t>(m_request.channels)};
        pa_channel_map map;
        pa_channel_map_init_auto(&map, m_request.channels, PA_CHANNEL_MAP_WAVEEX);
        m_stream = pa_stream_new(context, "haldor", &spec, &map);
        if (m_stream == nullptr) {
            return E_OUTOFMEMORY;
        }
        pa_stream_set_state_callback(
            m_stream, [](pa_stream*, void* self) { static_cast<ServerStream*>(self)->Changed(); },
            this);
        const uint32_t bufferBytes = static_cast<uint32_t>(m_request.bufferFrames * m_frameBytes);
        const auto flags = static_cast<pa_stream_flags_t>(
            PA_STREAM_START_CORKED | PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
        pa_buffer_attr attributes;
        attributes.maxlength = static_cast<uint32_t>(-1);
        attributes.minreq = static_cast<uint32_t>(-1);
        attributes.fragsize = static_cast<uint32_t>(-1);
        attributes.tlength = static_cast<uint32_t>(-1);
        attributes.prebuf = static_cast<uint32_t>(-1);
        int connected;
        if (m_request.direction == StreamDirection::Render) {
            attributes.maxlength = bufferBytes;
            attributes.tlength = bufferBytes;
            attributes.prebuf = std::min<uint32_t>(
                bufferBytes, static_cast<uint32_t>(pa_usec_to_bytes(kPlaybackRestartUs, &spec)));
            connected = pa_stream_connect_playback(m_stream, endpoint.serverName.c_str(),
                                                   &attributes, flags, nullptr, nullptr);
        } else {
            pa_stream_set_read_callback(
                m_stream,
                [](pa_stream*, size_t, void* self) { static_cast<ServerStream*>(self)->Take(); },
                this);
            attributes.fragsize =
                static_cast<uint32_t>(pa_usec_to_bytes(kCaptureFragmentUs, &spec));
            const std::string& source = m_request.direction == StreamDirection::Loopback
                                            ? endpoint.serverMonitorName
                                            : endpoint.serverName;
            connected = pa_stream_connect_record(
                m_stream, source.c_str(), &attributes,
                static_cast<pa_stream_flags_t>(flags | PA_STREAM_ADJUST_LATENCY));
        }
        if (connected < 0) {
            return AUDCLNT_E_DEVICE_INVALIDATED;
        }
        m_loop->WaitUntil(
            [&] {
                const pa_stream_state_t state = pa_stream_get_state(m_stream);
                return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
            },
            kServerAnswerLimit);
        return pa_stream_get_state(m_stream) == PA_STREAM_READY ? S_OK
                                                                : AUDCLNT_E_DEVICE_INVALIDATED;
    }

    HRESULT Start() override { return Cork(false); }
    HRESULT Stop() override { return Cork(true); }
    HRESULT Reset() override {
        LoopLock lock(*m_loop);
        if (!m_corked) {
            return AUDCLNT_E_NOT_STOPPED;
        }
        if (HRESULT hr = CheckLocked(); FAILED(hr)) {
            return hr;
        }
        m_packets.clear();
        m_queuedFrames = 0;
        if (m_request.direction == StreamDirection::Render) {
            pa_operation_unref(pa_stream_flush(m_stream, nullptr, nullptr));
        }
        return S_OK;
    }
    REFERENCE_TIME Latency() override {
        LoopLock lock(*m_loop);
        pa_usec_t latency = 0;
        int negative = 0;
        if (pa_stream_get_latency(m_stream, &latency, &negative) != 0 || negative) {
            return 0;
        }
        if (m_request.direction == StreamDirection::Render) {
            // What is queued is not latency of the stream's own.
            const pa_usec_t queued = PaddingLocked() * 1'000'000ull / m_request.rate;
            latency = latency > queued ? latency - queued : 0;
        }
        return static_cast<REFERENCE_TIME>(latency) * 10;
    }
    HRESULT Padding(UINT32* frames) override {
        LoopLock lock(*m_loop);
        *frames = 0;
        if (HRESULT hr = CheckLocked(); FAILED(hr)) {
            return hr;
        }
        *frames = m_request.direction == StreamDirection::Render
                      ? static_cast<UINT32>(PaddingLocked())
                      : static_cast<UINT32>(m_queuedFrames);
        return S_OK;
    }

    HRESULT Write(const float* samples, UINT32 frames) override {
        if (m_request.direction != StreamDirection::Render) {
            return AUDCLNT_E_WRONG_ENDPOINT_TYPE;
        }
        LoopLock lock(*m_loop);
        if (HRESULT hr = CheckLocked(); FAILED(hr)) {
            return hr;
        }
        const std::size_t bytes = frames * m_frameBytes;
        if (samples == nullptr) {
            m_silence.assign(bytes / sizeof(float), 0.0f);
            samples = m_silence.data();
        }
        if (pa_stream_write(m_stream, samples, bytes, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            return AUDCLNT_E_DEVICE_INVALIDATED;
        }
        m_written += frames;
        return S_OK;
    }
    HRESULT Position(UINT64* position, UINT64* time) override {
        LoopLock lock(*m_loop);
        *position = HeardLocked();
        *time = NowTime();
        return CheckLocked();
    }

    HRESULT NextPacketFrames(UINT32* frames) override {
        LoopLock lock(*m_loop);
        *frames = m_packets.empty() ? 0 : m_packets.front().frames;
        return CheckCaptureLocked();
    }
    HRESULT TakePacket(CapturePacket* packet) override {
        LoopLock lock(*m_loop);
        if (HRESULT hr = CheckCaptureLocked(); FAILED(hr)) {
            return hr;
        }
        if (m_packets.empty()) {
            return AUDCLNT_S_BUFFER_EMPTY;
        }
        *packet = std::move(m_packets.front());
        m_packets.pop_front();
        m_queuedFrames -= packet->frames;
        return S_OK;
    }

    HRESULT GetVolume(VolumeLevels* levels) override {
        LoopLock lock(*m_loop);
        *levels = m_levels;
        return CheckLocked();
    }
    HRESULT SetVolume(const VolumeLevels& levels) override {
        if (levels.channels.size() != m_request.channels) {
            return E_INVALIDARG;
        }
        LoopLock lock(*m_loop);
        if (HRESULT hr = CheckLocked(); FAILED(hr)) {
            return hr;
        }
        pa_context* context = pa_stream_get_context(m_stream);
        const uint32_t index = pa_stream_get_index(m_stream);
        const pa_cvolume volume = ServerVolumeOf(levels, m_request.channels);
        const bool render = m_request.direction == StreamDirection::Render;
        pa_operation* setVolume =
            render ? pa_context_set_sink_input_volume(context, index, &volume, nullptr, nullptr)
                   : pa_context_set_source_output_volume(context, index, &volume, nullptr, nullptr);
        pa_operation* setMute =
            render
                ? pa_context_set_sink_input_mute(context, index, levels.mute, nullptr, nullptr)
                : pa_context_set_source_output_mute(context, index, levels.mute, nullptr, nullptr);
        for (pa_operation* operation : {setVolume, setMute}) {
            if (operation == nullptr) {
                return AUDCLNT_E_DEVICE_INVALIDATED;
            }
            pa_operation_unref(operation);
        }
        m_levels = levels;
        return S_OK;
    }

private:
    HRESULT CheckLocked() const {
        return m_stream != nullptr && pa_stream_get_state(m_stream) == PA_STREAM_READY
                   ? S_OK
                   : AUDCLNT_E_DEVICE_INVALIDATED;
    }
    HRESULT CheckCaptureLocked() const {
        if (m_request.direction == StreamDirection::Render) {
            return AUDCLNT_E_WRONG_ENDPOINT_TYPE;
        }
        // What was captured before the server went can still be read.
        return m_packets.empty() ? CheckLocked() : S_OK;
    }

    HRESULT Cork(bool cork) {
        LoopLock lock(*m_loop);
        if (HRESULT hr = CheckLocked(); FAILED(hr)) {
            return hr;
        }
        if (cork != m_corked) {
            pa_operation* operation = pa_stream_cork(m_stream, cork ? 1 : 0, nullptr, nullptr);
            if (operation == nullptr) {
                return AUDCLNT_E_DEVICE_INVALIDATED;
            }
            pa_operation_unref(operation);
            m_corked = cork;
        }
        return S_OK;
    }

    // The frames heard so far; 0 before the server said.
    UINT64 HeardLocked() const {
        pa_usec_t heard = 0;
        if (pa_stream_get_time(m_stream, &heard) != 0) {
            return 0;
        }
        return std::min<UINT64>(heard * m_request.rate / 1'000'000ull, m_written);
    }
    UINT64 PaddingLocked() const { return m_written - HeardLocked(); }

    // On the library's thread: the stream's state moved.
    void Changed() { m_loop->Signal(); }

    // On the library's thread: keeps what the server captured, stamped with when it was heard.
    void Take() {
        const void* data = nullptr;
        std::size_t bytes = 0;
        while (pa_stream_peek(m_stream, &data, &bytes) == 0 && bytes > 0) {
            const UINT64 now = NowTime();
            UINT64 time = now;
            pa_usec_t latency = 0;
            int negative = 0;
            if (pa_stream_get_latency(m_stream, &latency, &negative) == 0) {
                const UINT64 units = static_cast<UINT64>(latency) * 10;
                time = negative ? now + units : (units < now ? now - units : 0);
            }
            CapturePacket packet;
            packet.frames = static_cast<UINT32>(bytes / m_frameBytes);
            packet.time = time;
            packet.position = m_position;
            if (data == nullptr) {
                packet.flags |= AUDCLNT_BUFFERFLAGS_SILENT;  // a hole in what the server has
            } else {
                packet.samples.resize(static_cast<std::size_t>(packet.frames) * m_request.channels);
                std::memcpy(packet.samples.data(), data, packet.samples.size() * sizeof(float));
            }
            pa_stream_drop(m_stream);
            if (packet.frames == 0) {
                continue;
            }
            m_position += packet.frames;
            m_queuedFrames += packet.frames;
            m_packets.push_back(std::move(packet));
            // The oldest sound the reader did not take in time is lost.
            bool dropped = false;
            while (m_queuedFrames > m_request.bufferFrames && m_packets.size() > 1) {
                m_queuedFrames -= m_packets.front().frames;
                m_packets.pop_front();
                dropped = true;
            }
            if (dropped) {
                m_packets.front().flags |= AUDCLNT_BUFFERFLAGS_DATA_DISCONTINUITY;
            }
        }
        m_loop->Signal();
    }

    const std::shared_ptr<ServerLoop> m_loop;
    const StreamRequest m_request;
    const std::size_t m_frameBytes;
    // Guarded by the loop's lock:
    pa_stream* m_stream = nullptr;
    bool m_corked = true;
    UINT64 m_written = 0;   // frames written (render)
    UINT64 m_position = 0;  // frames captured (capture)
    std::deque<CapturePacket> m_packets;
    UINT64 m_queuedFrames = 0;
    VolumeLevels m_levels;
    std::vector<float> m_silence;
};

}  // namespace

HRESULT OpenStreamLocked(const std::shared_ptr<ServerLoop>& loop, pa_context* context,
                         const EndpointEntry& endpoint, const StreamRequest& request,
                         std::shared_ptr<EndpointStream>* stream) {
    auto made = std::make_shared<ServerStream>(loop, request);
    if (HRESULT hr = made->ConnectLocked(context, endpoint); FAILED(hr)) {
        return hr;
    }
    *stream = std::move(made);
    return S_OK;
}

}  // namespace haldor::devices::sound_server
