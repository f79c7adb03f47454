// The render endpoint of the system-audio companion: what a source plays into so that the
// companion reports its streams. It is the one device of the companion's collection; its data
// flow is eRender.
//
// Media graphs play into it through IZorvicAudioRenderEndpoint: each stream they start is
// reported as an application's stream of the companion, made and enabled, and its sound as that
// stream's buffers.
// Other streams come from tests (companions_testing.h). It activates no audio client and has no
// property store.
#pragma once

#include <memory>
#include <mutex>

#include "engines/audio/audio_engine.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/coreaudio/core_audio_interfaces.h"

namespace haldor::companions {

inline constexpr char16_t kSystemAudioEndpointId[] = u"{0.0.0.00000000}.{zorvic-system-audio}";

class SystemAudioCapture;

// The endpoint's and its streams' way to the companion, which may go before them: the companion
// clears it first thing when it goes, and streams use it under its lock.
struct SystemAudioLink {
    std::mutex lock;
    SystemAudioCapture* capture = nullptr;
};

class SystemAudioEndpoint final
    : public ComObject<IMMDevice, IMMEndpoint, IZorvicAudioRenderEndpoint> {
public:
    explicit SystemAudioEndpoint(std::shared_ptr<SystemAudioLink> link);

    HRESULT Activate(REFIID riid, DWORD clsctx, PROPVARIANT* parameters, void** out) override;
    HRESULT OpenPropertyStore(DWORD access, IPropertyStore** store) override;
    HRESULT GetId(LPWSTR* id) override;
    HRESULT GetState(DWORD* state) override;
    HRESULT GetDataFlow(EDataFlow* flow) override;

    // A stream a graph plays: reported to the companion's callback as a stream when started,
    // with each buffer pushed, and as destroyed when stopped or released.
    HRESULT CreateStream(IZorvicAudioEngineSink** stream) override;

private:
    std::shared_ptr<SystemAudioLink> m_link;
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
