// The audio proxy channel: the program's sound path to and from the outside audio proxy. It is
// told its format and its channel name, and hands out the objects that stand for its sound:
// a push source the audio engine can take as a "custom" source, a source's custom audio object
// (what a render-engine object plays into) and the render-device object a graph renders into.
//
// Simulated: no sound travels. The objects it hands out journal what they are given.
#pragma once

#include <mutex>
#include <string>

#include "engines/audio/audio_engine.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

// {F1113CDB-33B9-4192-91B4-9504D19B90DB}
inline constexpr CLSID CLSID_ZorvicAudioProxyChannel{
    0xF1113CDB, 0x33B9, 0x4192, {0x91, 0xB4, 0x95, 0x04, 0xD1, 0x9B, 0x90, 0xDB}};

struct IZorvicAudioProxy : IUnknown {
    // {0A05F13C-2D0C-479E-B0C5-A49CEA5E847C}
    static constexpr InterfaceId<IZorvicAudioProxy> iid{
        {0x0A05F13C, 0x2D0C, 0x479E, {0xB0, 0xC5, 0xA4, 0x9C, 0xEA, 0x5E, 0x84, 0x7C}}};

    // Slot 3. E_POINTER without a format; E_INVALIDARG for one without channels or rate.
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    // Slot 4. The push source (IZorvicAudioEnginePushSource) of the proxy's incoming sound.
    virtual HRESULT GetCustomSoundSource(IUnknown** source) = 0;
    // Slot 5. A new custom audio object for one source's render-engine object ("audio:custom").
    virtual HRESULT GetSourceCustomAudio(IUnknown** audio) = 0;
    // Slot 6. The render-device object graphs render into ("Render:WASAPIDev").
    virtual HRESULT GetRenderDevice(IUnknown** device) = 0;
};

// The channel's name, and the channel text the host reports.
struct IZorvicAudioProxyChannel : IUnknown {
    // {A32B0DB6-06BD-4A10-A56A-C7E4A66CEF69}
    static constexpr InterfaceId<IZorvicAudioProxyChannel> iid{
        {0xA32B0DB6, 0x06BD, 0x4A10, {0xA5, 0x6A, 0xC7, 0xE4, 0xA6, 0x6C, 0xEF, 0x69}}};

    // E_POINTER without a name, E_INVALIDARG for an empty one.
    virtual HRESULT SetProxyName(const WCHAR* name) = 0;
    // The name given; E_UNEXPECTED before one was.
    virtual HRESULT GetChannel(BSTR* channel) = 0;
};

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
