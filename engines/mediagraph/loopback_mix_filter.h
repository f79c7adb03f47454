// The loopback-mix effect ("JXFilterLoopbackMix"): brings one sound device into an audio stream.
// It is told the device to capture (IFileSourceFilter::Load with the device id), its switch and
// level in the mix, the endpoint's own volume and mute, and its delay, mix value and custom
// source.
//
// Simulated: nothing is captured. Every setting is kept as a named value of the filter
// ("device", "enable", "mixlevel", "mastervolume", "mute", "delay", "mix", "customsource") and
// journaled, so tests read what the host applied.
#pragma once

#include "engines/mediagraph/simulated_filter.h"
#include "platform/coreaudio/core_audio_interfaces.h"
#include "platform/dshow/capture_controls.h"

namespace haldor::mediagraph {

inline constexpr char16_t kLoopbackMixClass[] = u"JXFilterLoopbackMix";

class LoopbackMixFilter final : public SimulatedFilter<IFileSourceFilter, IAMAudioInputMixer,
                                                       ISimpleAudioVolume, IJXLoopbackMixControl> {
public:
    LoopbackMixFilter(std::u16string name, std::shared_ptr<CallJournal> journal)
        : SimulatedFilter(std::move(name), GUID_NULL, std::move(journal)) {}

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
    ComPtr<IUnknown> m_customSource;
};

}  // namespace haldor::mediagraph
