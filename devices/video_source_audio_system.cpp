#include "devices/video_source_audio_system.h"

#include "platform/com/class_table.h"

CVideoSourceAudioSystem::CVideoSourceAudioSystem(HRESULT* result) {
    *result = EnsureCallback();
}

CVideoSourceAudioSystem::~CVideoSourceAudioSystem() {
    ComPtr<IZorvicSystemAudioCallbackRegistration> registration;
    if (m_capture && SUCCEEDED(m_capture.As(&registration))) {
        registration->RegisterCallback(nullptr);
    }
}

HRESULT CVideoSourceAudioSystem::EnsureCallback() {
    if (m_callback) {
        return S_OK;
    }
    HRESULT hr = S_OK;
    ComPtr<CVideoSourceAudioSystemCB> callback(new CVideoSourceAudioSystemCB(&hr));
    if (SUCCEEDED(hr)) {
        m_callback = callback;
    }
    return hr;
}

HRESULT CVideoSourceAudioSystem::AttachEngine(IZorvicAudioEngine* engine) {
    const HRESULT hr = EnsureCallback();
    return FAILED(hr) ? hr : m_callback->AttachEngine(engine);
}

HRESULT CVideoSourceAudioSystem::FindRenderEndpoint() {
    ComPtr<IMMDeviceCollection> devices;
    HRESULT hr = m_capture.As(&devices);
    UINT count = 0;
    if (SUCCEEDED(hr)) {
        hr = devices->GetCount(&count);
    }
    for (UINT index = 0; SUCCEEDED(hr) && index < count; ++index) {
        ComPtr<IMMDevice> device;
        hr = devices->Item(index, device.GetAddressOf());
        ComPtr<IMMEndpoint> endpoint;
        if (SUCCEEDED(hr)) {
            hr = device.As(&endpoint);
        }
        EDataFlow flow = eAll;
        if (SUCCEEDED(hr)) {
            hr = endpoint->GetDataFlow(&flow);
        }
        if (SUCCEEDED(hr) && flow == eRender) {
            m_renderEndpoint = device;
            return S_OK;
        }
    }
    return hr;
}

HRESULT CVideoSourceAudioSystem::Start(const WAVEFORMATEX* format) {
    if (format == nullptr) {
        return E_POINTER;
    }
    HRESULT hr = EnsureCallback();
    if (FAILED(hr)) {
        return hr;
    }
    if (!m_capture) {
        ComPtr<IZorvicSystemAudioCapture> capture;
        hr = CoCreateInstance(CLSID_ZorvicSystemAudioCapture, nullptr, CLSCTX_ALL,
                              uuidof<IZorvicSystemAudioCapture>(),
                              reinterpret_cast<void**>(capture.GetAddressOf()));
        ComPtr<IZorvicSystemAudioCallbackRegistration> registration;
        if (SUCCEEDED(hr)) {
            hr = capture.As(&registration);
        }
        if (SUCCEEDED(hr)) {
            hr = registration->RegisterCallback(m_callback.Get());
        }
        if (FAILED(hr)) {
            return hr;
        }
        m_capture = capture;
    }
    if (!m_renderEndpoint) {
        hr = FindRenderEndpoint();
        if (FAILED(hr)) {
            return hr;
        }
    }
    return m_capture->Start(format);
}
