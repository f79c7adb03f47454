#include "engines/companions/system_audio_endpoint.h"

#include <cstring>
#include <string_view>

#include "engines/companions/companions_module.h"
#include "platform/com/task_mem.h"

namespace haldor::companions {

SystemAudioEndpoint::SystemAudioEndpoint() : m_live(LiveObjects(), this, "system audio endpoint") {}

HRESULT SystemAudioEndpoint::Activate(REFIID, DWORD, PROPVARIANT*, void** out) {
    if (out == nullptr) {
        return E_POINTER;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

HRESULT SystemAudioEndpoint::OpenPropertyStore(DWORD, IPropertyStore** store) {
    if (store == nullptr) {
        return E_POINTER;
    }
    *store = nullptr;
    return E_NOINTERFACE;
}

HRESULT SystemAudioEndpoint::GetId(LPWSTR* id) {
    if (id == nullptr) {
        return E_POINTER;
    }
    std::u16string_view text(kSystemAudioEndpointId);
    *id = static_cast<LPWSTR>(CoTaskMemAlloc((text.size() + 1) * sizeof(WCHAR)));
    if (*id == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::memcpy(*id, text.data(), text.size() * sizeof(WCHAR));
    (*id)[text.size()] = 0;
    return S_OK;
}

HRESULT SystemAudioEndpoint::GetState(DWORD* state) {
    if (state == nullptr) {
        return E_POINTER;
    }
    *state = DEVICE_STATE_ACTIVE;
    return S_OK;
}

HRESULT SystemAudioEndpoint::GetDataFlow(EDataFlow* flow) {
    if (flow == nullptr) {
        return E_POINTER;
    }
    *flow = eRender;
    return S_OK;
}

}  // namespace haldor::companions
