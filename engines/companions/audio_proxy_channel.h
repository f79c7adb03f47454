// The audio proxy channel: the program's sound path to and from the outside audio proxy. It is
// told its format and its channel name, and hands out the objects that stand for its sound:
// a push source the audio engine can take as a "custom" source, a source's custom audio object
// (what a render-engine object plays into) and the render-device object a graph renders into.
//
// The render device plays the graphs' sound on the machine's render endpoints, in time
// (device_render_stream.h). Simulated: no other sound travels through the channel; the custom
// source and the custom audio objects journal what they are given.
#pragma once

#include <mutex>
#include <string>

#include "engines/audio/audio_engine.h"
#include "engines/companions/companion_interfaces.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

namespace haldor::companions {

class AudioProxyChannel final : public ComObject<IZorvicAudioProxy, IZorvicAudioProxyChannel> {
public:
    explicit AudioProxyChannel(IUnknown* outer = nullptr);

    HRESULT SetFormat(const WAVEFORMATEX* format) override;
    HRESULT GetCustomSoundSource(IUnknown** source) override;
    HRESULT GetSourceCustomAudio(IUnknown** audio) override;
    HRESULT GetRenderDevice(IUnknown** device) override;
    HRESULT SetProxyName(const WCHAR* name) override;
    HRESULT GetChannel(BSTR* channel) override;

private:
    std::mutex m_lock;
    std::u16string m_name;
    ComPtr<IZorvicAudioEnginePushSource> m_soundSource;
    ComPtr<IUnknown> m_renderDevice;
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
