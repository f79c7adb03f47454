#include "engines/companions/system_audio_endpoint.h"

#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "engines/companions/companions_module.h"
#include "engines/companions/system_audio_capture.h"
#include "platform/com/task_mem.h"

namespace haldor::companions {

namespace {

class PlayedStream final : public ComObject<IZorvicAudioEngineSink> {
public:
    explicit PlayedStream(std::shared_ptr<SystemAudioLink> link)
        : m_link(std::move(link)), m_live(LiveObjects(), this, "played stream") {}
    ~PlayedStream() override { Stop(); }

    HRESULT Start(const WAVEFORMATEX* format) override {
        if (format == nullptr) {
            return E_POINTER;
        }
        std::lock_guard lock(m_link->lock);
        if (m_link->capture == nullptr) {
            return E_UNEXPECTED;  // the companion has gone
        }
        if (m_key) {
            m_link->capture->DestroyStream(std::exchange(m_key, nullptr).Get());
        }
        HRESULT hr = m_link->capture->CreateStream(*format, &m_key);
        // A graph starts its stream when it plays, as an application starts its audio client:
        // the companion reports a started stream as enabled, or the host drops its sound.
        if (SUCCEEDED(hr)) {
            hr = m_link->capture->EnableStream(m_key.Get(), true);
        }
        return hr;
    }

    HRESULT Push(const BYTE* data, ULONG bytes) override {
        if (data == nullptr && bytes != 0) {
            return E_POINTER;
        }
        std::lock_guard lock(m_link->lock);
        if (!m_key || m_link->capture == nullptr) {
            return E_UNEXPECTED;
        }
        return m_link->capture->PushBuffer(m_key.Get(), std::vector<BYTE>(data, data + bytes));
    }

    HRESULT Stop() override {
        std::lock_guard lock(m_link->lock);
        if (m_key && m_link->capture != nullptr) {
            m_link->capture->DestroyStream(m_key.Get());
        }
        m_key.Reset();
        return S_OK;
    }

private:
    const std::shared_ptr<SystemAudioLink> m_link;
    ComPtr<IAudioClient> m_key;  // guarded by the link's lock; none while not started
    LiveObjectToken m_live;
};

}  // namespace

SystemAudioEndpoint::SystemAudioEndpoint(std::shared_ptr<SystemAudioLink> link)
    : m_link(std::move(link)), m_live(LiveObjects(), this, "system audio endpoint") {}

HRESULT SystemAudioEndpoint::CreateStream(IZorvicAudioEngineSink** stream) {
    if (stream == nullptr) {
        return E_POINTER;
    }
    *stream = new PlayedStream(m_link);
    (*stream)->AddRef();
    return S_OK;
}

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
