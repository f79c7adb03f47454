#include "engines/companions/audio_proxy_channel.h"

#include <new>

#include "engines/companions/bstr_out.h"
#include "engines/companions/companions_module.h"
#include "engines/companions/device_render_stream.h"
#include "engines/companions/proxy_audio_objects.h"

namespace haldor::companions {
namespace {

// Hands out a new reference to the object as IUnknown.
HRESULT HandOut(IUnknown* object, IUnknown** out) {
    *out = object;
    object->AddRef();
    return S_OK;
}

}  // namespace

AudioProxyChannel::AudioProxyChannel(IUnknown* outer)
    : ComObject(outer), m_live(LiveObjects(), this, kAudioProxyChannelKind) {}

HRESULT AudioProxyChannel::SetFormat(const WAVEFORMATEX* format) {
    std::string arguments = format == nullptr
                                ? std::string("(null)")
                                : "tag=" + std::to_string(format->wFormatTag) +
                                      " channels=" + std::to_string(format->nChannels) +
                                      " rate=" + std::to_string(format->nSamplesPerSec);
    if (HRESULT failure = ScriptedFailure(kAudioProxyChannelKind, "SetFormat", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (format == nullptr) {
        return Journaled(kAudioProxyChannelKind, "SetFormat", arguments, E_POINTER);
    }
    if (format->nChannels == 0 || format->nChannels > kMaxAudioChannels ||
        format->nSamplesPerSec == 0) {
        return Journaled(kAudioProxyChannelKind, "SetFormat", arguments, E_INVALIDARG);
    }
    return Journaled(kAudioProxyChannelKind, "SetFormat", arguments, S_OK);
}

HRESULT AudioProxyChannel::GetCustomSoundSource(IUnknown** source) {
    if (HRESULT failure = ScriptedFailure(kAudioProxyChannelKind, "GetCustomSoundSource", {});
        FAILED(failure)) {
        return failure;
    }
    if (source == nullptr) {
        return Journaled(kAudioProxyChannelKind, "GetCustomSoundSource", {}, E_POINTER);
    }
    std::lock_guard lock(m_lock);
    if (!m_soundSource) {
        m_soundSource = new (std::nothrow) ProxySoundSource;
        if (!m_soundSource) {
            *source = nullptr;
            return Journaled(kAudioProxyChannelKind, "GetCustomSoundSource", {}, E_OUTOFMEMORY);
        }
    }
    return Journaled(kAudioProxyChannelKind, "GetCustomSoundSource", {},
                     HandOut(m_soundSource.Get(), source));
}

HRESULT AudioProxyChannel::GetSourceCustomAudio(IUnknown** audio) {
    if (HRESULT failure = ScriptedFailure(kAudioProxyChannelKind, "GetSourceCustomAudio", {});
        FAILED(failure)) {
        return failure;
    }
    if (audio == nullptr) {
        return Journaled(kAudioProxyChannelKind, "GetSourceCustomAudio", {}, E_POINTER);
    }
    ComPtr<ProxyRenderObject> object(new (std::nothrow) ProxyRenderObject("source custom audio"));
    if (!object) {
        *audio = nullptr;
        return Journaled(kAudioProxyChannelKind, "GetSourceCustomAudio", {}, E_OUTOFMEMORY);
    }
    return Journaled(kAudioProxyChannelKind, "GetSourceCustomAudio", {},
                     HandOut(object.Get(), audio));
}

HRESULT AudioProxyChannel::GetRenderDevice(IUnknown** device) {
    if (HRESULT failure = ScriptedFailure(kAudioProxyChannelKind, "GetRenderDevice", {});
        FAILED(failure)) {
        return failure;
    }
    if (device == nullptr) {
        return Journaled(kAudioProxyChannelKind, "GetRenderDevice", {}, E_POINTER);
    }
    std::lock_guard lock(m_lock);
    if (!m_renderDevice) {
        m_renderDevice =
            static_cast<IZorvicAudioDeviceRenderer*>(new (std::nothrow) DeviceRenderer);
        if (!m_renderDevice) {
            *device = nullptr;
            return Journaled(kAudioProxyChannelKind, "GetRenderDevice", {}, E_OUTOFMEMORY);
        }
    }
    return Journaled(kAudioProxyChannelKind, "GetRenderDevice", {},
                     HandOut(m_renderDevice.Get(), device));
}

HRESULT AudioProxyChannel::SetProxyName(const WCHAR* name) {
    std::string arguments = JournalText(name);
    if (HRESULT failure = ScriptedFailure(kAudioProxyChannelKind, "SetProxyName", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (name == nullptr) {
        return Journaled(kAudioProxyChannelKind, "SetProxyName", arguments, E_POINTER);
    }
    if (*name == 0) {
        return Journaled(kAudioProxyChannelKind, "SetProxyName", arguments, E_INVALIDARG);
    }
    {
        std::lock_guard lock(m_lock);
        m_name = name;
    }
    return Journaled(kAudioProxyChannelKind, "SetProxyName", arguments, S_OK);
}

HRESULT AudioProxyChannel::GetChannel(BSTR* channel) {
    if (HRESULT failure = ScriptedFailure(kAudioProxyChannelKind, "GetChannel", {});
        FAILED(failure)) {
        return failure;
    }
    if (channel == nullptr) {
        return Journaled(kAudioProxyChannelKind, "GetChannel", {}, E_POINTER);
    }
    *channel = nullptr;
    std::lock_guard lock(m_lock);
    if (m_name.empty()) {
        return Journaled(kAudioProxyChannelKind, "GetChannel", {}, E_UNEXPECTED);
    }
    return Journaled(kAudioProxyChannelKind, "GetChannel", {}, AllocateBstr(m_name, channel));
}

}  // namespace haldor::companions
