#include "engines/companions/proxy_audio_objects.h"

#include "engines/companions/companions_module.h"

namespace haldor::companions {
ProxySoundSource::ProxySoundSource() : m_live(LiveObjects(), this, "proxy sound source") {}

HRESULT ProxySoundSource::SetSink(IZorvicAudioEngineSink* sink) {
    ComPtr<IZorvicAudioEngineSink> old;
    {
        std::lock_guard lock(m_lock);
        old = std::move(m_sink);
        m_sink = sink;
    }
    if (old) {
        old->Stop();
    }
    return Journaled(kAudioProxyChannelKind, "SetSink", sink == nullptr ? "(null)" : "sink", S_OK);
}

HRESULT ProxySoundSource::GetSink(IZorvicAudioEngineSink** sink) {
    if (sink == nullptr) {
        return E_POINTER;
    }
    std::lock_guard lock(m_lock);
    *sink = m_sink.Get();
    if (*sink != nullptr) {
        (*sink)->AddRef();
    }
    return S_OK;
}

ProxyRenderObject::ProxyRenderObject(const char* kind) : m_live(LiveObjects(), this, kind) {}

}  // namespace haldor::companions
