// The objects the audio proxy channel hands out: the push source of its incoming sound, which
// keeps the sink the audio engine gives it, and the render objects that stand for a source's
// outgoing sound. Each journals under "AudioProxyChannel" what it is given.
#pragma once

#include <mutex>
#include <string>

#include "engines/audio/audio_engine.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"

namespace haldor::companions {

// The kind the channel and the objects it hands out journal under.
constexpr char kAudioProxyChannelKind[] = "AudioProxyChannel";

class ProxySoundSource final : public ComObject<IZorvicAudioEnginePushSource> {
public:
    ProxySoundSource();

    // Replaces the sink, stopping the old one.
    HRESULT SetSink(IZorvicAudioEngineSink* sink) override;
    HRESULT GetSink(IZorvicAudioEngineSink** sink) override;

private:
    std::mutex m_lock;
    ComPtr<IZorvicAudioEngineSink> m_sink;
    LiveObjectToken m_live;
};

// A render object: its kind ("source custom audio") names it in the journal and the
// live-object registry.
class ProxyRenderObject final : public ComObject<IUnknown> {
public:
    explicit ProxyRenderObject(const char* kind);

private:
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
