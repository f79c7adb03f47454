// One open stream of an endpoint, as the audio client's services use it: the sound server's
// (sound_server.h) for the server's endpoints, the simulated sound's
// (simulated_endpoint_sound.h) for the others. Every call may come from any thread. Once the
// endpoint is gone (removed, or its server gone), calls answer AUDCLNT_E_DEVICE_INVALIDATED.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/device_catalogue_entries.h"

namespace haldor::devices {

enum class StreamDirection {
    Render,    // plays on a render endpoint
    Capture,   // hears a capture endpoint
    Loopback,  // hears what a render endpoint plays
};

struct StreamRequest {
    StreamDirection direction = StreamDirection::Render;
    WORD channels = 2;
    DWORD rate = 48000;
    UINT32 bufferFrames = 0;
};

// A packet of captured frames: `samples` holds channels x frames floats, or nothing for
// silence.
struct CapturePacket {
    std::vector<float> samples;
    UINT32 frames = 0;
    DWORD flags = 0;      // AUDCLNT_BUFFERFLAGS_*
    UINT64 position = 0;  // the first frame's index in the stream
    UINT64 time = 0;      // when the first frame was heard: 100 ns on the platform clock
};

// A volume as the volume services see it: a master level, a level per channel (heard as their
// product) and a mute.
struct VolumeLevels {
    float master = 1.0f;
    std::vector<float> channels;
    bool mute = false;
};

class EndpointStream {
public:
    virtual ~EndpointStream() = default;

    virtual HRESULT Start() = 0;
    virtual HRESULT Stop() = 0;
    // Forgets what the stream holds.
    virtual HRESULT Reset() = 0;
    virtual REFERENCE_TIME Latency() = 0;
    // Render: frames written and not yet played. Capture: frames waiting.
    virtual HRESULT Padding(UINT32* frames) = 0;

    // Render: queues `frames` frames (null: silence) behind what the stream holds.
    virtual HRESULT Write(const float* samples, UINT32 frames) = 0;
    // Render: the frames heard so far, and when (100 ns on the platform clock).
    virtual HRESULT Position(UINT64* position, UINT64* time) = 0;

    // Capture: the frames of the next packet (0 when none waits), and the packet itself
    // (AUDCLNT_S_BUFFER_EMPTY when none waits).
    virtual HRESULT NextPacketFrames(UINT32* frames) = 0;
    virtual HRESULT TakePacket(CapturePacket* packet) = 0;

    // The stream's own volume.
    virtual HRESULT GetVolume(VolumeLevels* levels) = 0;
    virtual HRESULT SetVolume(const VolumeLevels& levels) = 0;
};

// Opens a stream of the catalogue endpoint `endpoint`: on its sound server when it has one,
// simulated otherwise.
HRESULT OpenEndpointStream(const EndpointEntry& endpoint, const StreamRequest& request,
                           std::shared_ptr<EndpointStream>* stream);

}  // namespace haldor::devices
