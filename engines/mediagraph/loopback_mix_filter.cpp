#include "engines/mediagraph/loopback_mix_filter.h"

#include <charconv>

#include "platform/com/class_table.h"
#include "platform/dshow/task_mem_text.h"

namespace haldor::mediagraph {
namespace {

// Fractions as the shortest text that reads back the same, whatever the locale.
std::u16string FractionText(double value) {
    char buffer[32];
    const auto written = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::u16string(buffer, written.ptr);
}

double FractionOf(const std::optional<std::u16string>& text, double fallback) {
    if (!text) {
        return fallback;
    }
    const std::string narrow(text->begin(), text->end());
    double value = fallback;
    std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    return value;
}

}  // namespace

HRESULT LoopbackMixFilter::Load(LPCOLESTR fileName, const AM_MEDIA_TYPE*) {
    if (fileName == nullptr) {
        return E_POINTER;
    }
    const std::u16string device = TextOf(fileName);
    const std::optional<std::u16string> loaded = m_filter.Value(u"device");
    {
        std::lock_guard lock(m_captureLock);
        if (!loaded || *loaded != device || !m_capture) {
            m_capture = sound::EndpointCapture::Hears(device)
                            ? std::make_shared<sound::EndpointCapture>(device, m_format)
                            : nullptr;
        }
    }
    return m_filter.SetValue("Load", u"device", device);
}

void LoopbackMixFilter::AddSound(LONGLONG first, std::size_t frames, float* out) {
    std::shared_ptr<sound::EndpointCapture> capture;
    {
        std::lock_guard lock(m_captureLock);
        capture = m_capture;
    }
    if (!capture) {
        return;
    }
    capture->Listen(m_enabled);
    if (!m_enabled) {
        return;
    }
    const float level = m_level;
    capture->AddTo(first, frames, {level, level}, out);
}

ComPtr<ISimpleAudioVolume> LoopbackMixFilter::EndpointVolume() const {
    const std::optional<std::u16string> device = m_filter.Value(u"device");
    bool loopback = false;
    const std::u16string id = device && sound::EndpointCapture::Hears(*device)
                                  ? sound::DeviceEndpointId(*device, &loopback)
                                  : std::u16string();
    ComPtr<IMMDeviceEnumerator> enumerator;
    ComPtr<IMMDevice> endpoint;
    ComPtr<IAudioClient> client;
    ComPtr<ISimpleAudioVolume> volume;
    if (id.empty() ||
        FAILED(CoCreateInstance(CLSID_MMDeviceEnumerator, nullptr, CLSCTX_ALL,
                                uuidof<IMMDeviceEnumerator>(),
                                reinterpret_cast<void**>(enumerator.GetAddressOf()))) ||
        FAILED(enumerator->GetDevice(id.c_str(), endpoint.GetAddressOf())) ||
        FAILED(endpoint->Activate(uuidof<IAudioClient>(), CLSCTX_ALL, nullptr,
                                  reinterpret_cast<void**>(client.GetAddressOf()))) ||
        FAILED(client->GetService(uuidof<ISimpleAudioVolume>(),
                                  reinterpret_cast<void**>(volume.GetAddressOf())))) {
        return nullptr;
    }
    return volume;
}

HRESULT LoopbackMixFilter::GetCurFile(LPOLESTR* fileName, AM_MEDIA_TYPE*) {
    if (fileName == nullptr) {
        return E_POINTER;
    }
    const std::optional<std::u16string> device = m_filter.Value(u"device");
    *fileName = device ? devices::TaskMemText(*device) : nullptr;
    return device && *fileName == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT LoopbackMixFilter::put_Enable(BOOL enable) {
    m_enabled = enable != 0;
    return m_filter.SetValue("put_Enable", u"enable", NumberText(enable != 0 ? 1 : 0));
}

HRESULT LoopbackMixFilter::get_Enable(BOOL* enable) {
    if (enable == nullptr) {
        return E_POINTER;
    }
    *enable = m_filter.Value(u"enable").value_or(u"1") != u"0";
    return S_OK;
}

HRESULT LoopbackMixFilter::put_MixLevel(double level) {
    m_level = static_cast<float>(level);
    return m_filter.SetValue("put_MixLevel", u"mixlevel", FractionText(level));
}

HRESULT LoopbackMixFilter::get_MixLevel(double* level) {
    if (level == nullptr) {
        return E_POINTER;
    }
    *level = FractionOf(m_filter.Value(u"mixlevel"), 1.0);
    return S_OK;
}

HRESULT LoopbackMixFilter::SetMasterVolume(float level, const GUID*) {
    if (level < 0.0f || level > 1.0f) {
        return E_INVALIDARG;
    }
    if (ComPtr<ISimpleAudioVolume> endpoint = EndpointVolume()) {
        endpoint->SetMasterVolume(level, nullptr);
    }
    return m_filter.SetValue("SetMasterVolume", u"mastervolume", FractionText(level));
}

HRESULT LoopbackMixFilter::GetMasterVolume(float* level) {
    if (level == nullptr) {
        return E_POINTER;
    }
    *level = static_cast<float>(FractionOf(m_filter.Value(u"mastervolume"), 1.0));
    return S_OK;
}

HRESULT LoopbackMixFilter::SetMute(BOOL mute, const GUID*) {
    if (ComPtr<ISimpleAudioVolume> endpoint = EndpointVolume()) {
        endpoint->SetMute(mute, nullptr);
    }
    return m_filter.SetValue("SetMute", u"mute", NumberText(mute != 0 ? 1 : 0));
}

HRESULT LoopbackMixFilter::GetMute(BOOL* mute) {
    if (mute == nullptr) {
        return E_POINTER;
    }
    *mute = m_filter.Value(u"mute").value_or(u"0") != u"0";
    return S_OK;
}

HRESULT LoopbackMixFilter::SetDelay(LONGLONG delay) {
    return m_filter.SetValue("SetDelay", u"delay", NumberText(delay));
}

HRESULT LoopbackMixFilter::SetMix(LONG mix) {
    return m_filter.SetValue("SetMix", u"mix", NumberText(mix));
}

HRESULT LoopbackMixFilter::SetCustomSource(IUnknown* source) {
    m_customSource = source;
    return m_filter.SetValue("SetCustomSource", u"customsource", source != nullptr ? u"1" : u"0");
}

}  // namespace haldor::mediagraph
