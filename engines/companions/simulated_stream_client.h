// An application's audio stream as the system-audio companion reports it: the stream's key
// (its IAudioClient) with its mix format, its channel volumes, and the application's master
// volume and mute. Tests set them through companions_testing.h.
#pragma once

#include <mutex>
#include <vector>

#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/coreaudio/application_stream_client.h"

namespace haldor::companions {

class SimulatedStreamClient final
    : public ApplicationStreamClient<IAudioStreamVolume, ISimpleAudioVolume> {
public:
    // One channel volume of 1 per channel of the format.
    explicit SimulatedStreamClient(const WAVEFORMATEX& format);

    // IAudioClient: the mix format as task memory, and the two volume services.
    HRESULT GetMixFormat(WAVEFORMATEX** format) override;
    HRESULT GetService(REFIID riid, void** out) override;

    // IAudioStreamVolume
    HRESULT GetChannelCount(UINT* count) override;
    HRESULT SetChannelVolume(UINT index, const float level) override;
    HRESULT GetChannelVolume(UINT index, float* level) override;
    HRESULT SetAllVolumes(UINT count, const float* levels) override;
    HRESULT GetAllVolumes(UINT count, float* levels) override;

    // ISimpleAudioVolume
    HRESULT SetMasterVolume(float level, const GUID* eventContext) override;
    HRESULT GetMasterVolume(float* level) override;
    HRESULT SetMute(BOOL mute, const GUID* eventContext) override;
    HRESULT GetMute(BOOL* mute) override;

    const WAVEFORMATEX& Format() const { return m_format; }

private:
    const WAVEFORMATEX m_format;
    std::mutex m_lock;
    std::vector<float> m_channelVolumes;
    float m_masterVolume = 1.0f;
    bool m_mute = false;
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
