#include "engines/mediagraph/loopback_mix_filter.h"

#include <charconv>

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
    return m_filter.SetValue("Load", u"device", TextOf(fileName));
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
