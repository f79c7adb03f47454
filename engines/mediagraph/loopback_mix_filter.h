// The loopback-mix effect ("JXFilterLoopbackMix"): brings one sound device into an audio stream.
// It is told the device to capture (IFileSourceFilter::Load with the device id), its switch and
// level in the mix, the endpoint's own volume and mute, and its delay, mix value and custom
// source.
//
// The device is heard for real from the moment it is loaded (engine_support/endpoint_capture.h),
// at the graph's sound format, and the filter's sound (AddSound) is what it heard at its level
// while it is switched on. The endpoint's volume and mute are set on the endpoint, where they
// are the machine's (its sound server's). A "pid:" device (a process's sound) and the custom
// source are silent. Every setting is also kept as a named value of the filter ("device",
// "enable", "mixlevel", "mastervolume", "mute", "delay", "mix", "customsource") and journaled, so
// tests read what the host applied.
#pragma once

#include <atomic>
#include <memory>

#include "engines/engine_support/endpoint_capture.h"
#include "engines/mediagraph/simulated_filter.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/capture_controls.h"

namespace haldor::mediagraph {

inline constexpr char16_t kLoopbackMixClass[] = u"JXFilterLoopbackMix";

class LoopbackMixFilter final : public SimulatedFilter<IFileSourceFilter, IAMAudioInputMixer,
                                                       ISimpleAudioVolume, IJXLoopbackMixControl> {
public:
    // `format` is what the device is heard at.
    LoopbackMixFilter(std::u16string name, std::shared_ptr<CallJournal> journal,
                      sound::CaptureFormat format)
        : SimulatedFilter(std::move(name), GUID_NULL, std::move(journal)), m_format(format) {}

    // Adds what the device was heard to sound at the mix frames [first, first + frames), at the
    // filter's level, to `out` (stereo frames); nothing while it is switched off.
    void AddSound(LONGLONG first, std::size_t frames, float* out);

    // IFileSourceFilter
    HRESULT Load(LPCOLESTR fileName, const AM_MEDIA_TYPE* type) override;
    HRESULT GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE* type) override;
    // IAMAudioInputMixer
    HRESULT put_Enable(BOOL enable) override;
    HRESULT get_Enable(BOOL* enable) override;
    HRESULT put_MixLevel(double level) override;
    HRESULT get_MixLevel(double* level) override;
    // ISimpleAudioVolume
    HRESULT SetMasterVolume(float level, const GUID* eventContext) override;
    HRESULT GetMasterVolume(float* level) override;
    HRESULT SetMute(BOOL mute, const GUID* eventContext) override;
    HRESULT GetMute(BOOL* mute) override;
    // IJXLoopbackMixControl
    HRESULT SetDelay(LONGLONG delay) override;
    HRESULT SetMix(LONG mix) override;
    HRESULT SetCustomSource(IUnknown* source) override;

private:
    // The endpoint the host names by id, for its volume and mute; none for other devices.
    ComPtr<ISimpleAudioVolume> EndpointVolume() const;

    const sound::CaptureFormat m_format;
    ComPtr<IUnknown> m_customSource;
    std::mutex m_captureLock;
    std::shared_ptr<sound::EndpointCapture> m_capture;  // under m_captureLock
    std::atomic<bool> m_enabled{true};
    std::atomic<float> m_level{1.0f};
};

}  // namespace haldor::mediagraph
