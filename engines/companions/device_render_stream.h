// The audio proxy's render device and its streams: a graph's sound played on one of the machine's
// render endpoints through the platform's audio client (the machine's sound server, or the
// simulated endpoints), so that whatever hears that endpoint (the input mix's loopback of the
// default output) hears it as the machine plays it.
//
// A stream keeps its sound in time: each block comes with the time it is to be heard, pushed
// ahead by the stream's lead (kDeviceStreamLead); the stream compares that with when the
// endpoint's clock says the block would be heard behind what is queued, and fills a gap with
// silence or drops what came too late, whenever they differ by more than a few milliseconds.
// A stream on "default" follows the default endpoint when it moves. While its endpoint is gone
// (or the server with it) the sound is dropped, and the endpoint is tried again once a second.
#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "engines/audio/audio_engine.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/coreaudio/core_audio_interfaces.h"

namespace haldor::companions {

// How far ahead of its time a block comes: more than a graph's longest tick (a tenth of a
// second) and the endpoint's own latency.
inline constexpr LONGLONG kDeviceStreamLead = 200 * 10'000;

class DeviceRenderStream final : public ComObject<IZorvicAudioEngineSink, IZorvicTimedAudioStream> {
public:
    // `endpoint`: "default" (or empty) for the default render endpoint, otherwise an id.
    explicit DeviceRenderStream(std::u16string endpoint);
    ~DeviceRenderStream() override;

    // 32-bit float samples only (E_INVALIDARG otherwise).
    HRESULT Start(const WAVEFORMATEX* format) override;
    // Plays the block right behind what is queued.
    HRESULT Push(const BYTE* data, ULONG bytes) override;
    // Ends the stream; what is queued is not played.
    HRESULT Stop() override;
    HRESULT GetLead(LONGLONG* lead) override;
    HRESULT PushAt(LONGLONG time, const BYTE* data, ULONG bytes) override;

private:
    // Under the lock: the client on the endpoint, opened (or moved to a new default) when
    // needed; false while there is none.
    bool EnsureOpenLocked();
    void CloseLocked();
    // Queues `frames` frames (null: silence), as many as there is room for.
    HRESULT WriteLocked(const float* samples, UINT32 frames);
    // Plays a block: right behind what is queued, or, with a time, when it says.
    HRESULT Feed(const BYTE* data, ULONG bytes, std::optional<LONGLONG> time);

    const std::u16string m_endpoint;
    std::mutex m_lock;
    std::optional<WAVEFORMATEX> m_format;  // once started
    ComPtr<IAudioClient> m_client;
    ComPtr<IAudioRenderClient> m_render;
    ComPtr<IAudioClock> m_clock;
    std::u16string m_openId;
    UINT32 m_bufferFrames = 0;
    UINT64 m_written = 0;  // frames queued since the client was opened
    ULONGLONG m_seenChanges = 0;
    ULONGLONG m_nextTry = 0;  // ms on the platform clock
    LiveObjectToken m_live;
};

// The render device object: it makes the streams.
class DeviceRenderer final : public ComObject<IZorvicAudioDeviceRenderer> {
public:
    DeviceRenderer();
    HRESULT CreateDeviceStream(const WCHAR* endpoint, IZorvicAudioEngineSink** stream) override;

private:
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
