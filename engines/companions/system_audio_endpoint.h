// The render endpoint of the system-audio companion: what a source plays into so that the
// companion reports its streams. It is the one device of the companion's collection; its data
// flow is eRender.
//
// Simulated: nothing is played through it. Streams come from tests (companions_testing.h), so
// it activates no audio client and has no property store.
#pragma once

#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/coreaudio/core_audio_interfaces.h"

namespace haldor::companions {

inline constexpr char16_t kSystemAudioEndpointId[] = u"{0.0.0.00000000}.{zorvic-system-audio}";

class SystemAudioEndpoint final : public ComObject<IMMDevice, IMMEndpoint> {
public:
    SystemAudioEndpoint();

    HRESULT Activate(REFIID riid, DWORD clsctx, PROPVARIANT* parameters, void** out) override;
    HRESULT OpenPropertyStore(DWORD access, IPropertyStore** store) override;
    HRESULT GetId(LPWSTR* id) override;
    HRESULT GetState(DWORD* state) override;
    HRESULT GetDataFlow(EDataFlow* flow) override;

private:
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
