#include "sources/effect_filter_appliers.h"

#include <map>
#include <utility>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/text/bstr.h"
#include "platform/text/number_parse.h"
#include "sources/effect_parts.h"
#include "sources/live_device_appliers.h"

namespace {

// The "key:value" pieces of a '&'-joined text, in order: the key before the first ':' (the
// whole piece without one, with an empty value).
std::vector<std::pair<CString, CString>> SplitFilterPairs(const CString& text) {
    std::vector<std::pair<CString, CString>> pairs;
    int start = 0;
    while (start <= text.GetLength()) {
        int end = text.Find(u'&', start);
        if (end < 0) {
            end = text.GetLength();
        }
        const CString piece = text.Mid(start, end - start);
        const int colon = piece.Find(u':');
        if (colon < 0) {
            pairs.emplace_back(piece, CString());
        } else {
            pairs.emplace_back(piece.Left(colon), piece.Mid(colon + 1));
        }
        start = end + 1;
    }
    return pairs;
}

CString UnescapeFilterValue(CString value) {
    value.Replace(u"%26", u"&");
    value.Replace(u"%3A", u":");
    value.Replace(u"%25", u"%");
    return value;
}

// The background removal's text parameters in calling order, each from its key or default; the
// accelerator preference of the helper is set twice, as the filter expects.
struct TextParameter {
    const WCHAR* name;
    const WCHAR* defaultValue;
};
constexpr TextParameter kBackgroundRemovalTexts[] = {
    {u"pref_id", u"-1"},
    {u"pref_idx", u"-1"},
    {u"pref_accel", u"-1"},
    {u"helper\\pref_accel", u"-1"},
    {u"helper\\pref_idx", u"-1"},
    {u"helper\\pref_accel", u"-1"},
    {u"model_file", u""},
    {u"passthrough", u"0"},
    {u"flags", u"0"},
    {u"outputchequerrgb0", u"0"},
    {u"outputchequerrgb1", u"16777215"},
};

HRESULT SetOwnProperties(IJXEffectSettings& filter, const std::map<CString, CString>& values) {
    LONG count = 0;
    if (FAILED(filter.GetInt(u"properties\\count", &count))) {
        count = 0;
    }
    for (LONG index = 0; index < count; ++index) {
        CString path;
        path.Format(u"properties\\prop %d\\name", static_cast<int>(index));
        BSTR name = nullptr;
        HRESULT hr = filter.GetText(path.GetString(), &name);
        const CString propertyName(name != nullptr ? name : u"");
        SysFreeString(name);
        if (FAILED(hr)) {
            return hr;
        }
        const auto found = values.find(propertyName);
        if (found != values.end()) {
            path.Format(u"properties\\prop %d\\value", static_cast<int>(index));
            hr = filter.SetText(path.GetString(), found->second.GetString());
            if (FAILED(hr)) {
                return hr;
            }
        }
        path.Format(u"properties\\prop %d\\usedefault", static_cast<int>(index));
        hr = filter.SetInt(path.GetString(), found != values.end() ? 0 : 1);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return S_OK;
}

}  // namespace

HRESULT ConfigureSmartCamFilter(const CVideoSourcePlace& settings, IKsPropertySet* properties) {
    if (properties == nullptr) {
        return E_POINTER;
    }
    LONG quality = 0;
    LONG mode = 0;
    LONG edge = 2;
    LONG smoothBlur = 0;
    for (const auto& [key, value] : SplitFilterPairs(settings.key_smartcamconfig)) {
        LONG* target = key == u"q"    ? &quality
                       : key == u"m"  ? &mode
                       : key == u"e"  ? &edge
                       : key == u"sb" ? &smoothBlur
                                      : nullptr;
        if (target != nullptr) {
            *target = ParseLong(value.GetString(), 10);
        }
    }
    const std::pair<DWORD, LONG> sets[] = {{kSmartCamQuality, quality},
                                           {kSmartCamMode, mode},
                                           {kSmartCamEdge, edge},
                                           {kSmartCamSmoothBlur, smoothBlur}};
    for (auto [id, value] : sets) {
        properties->Set(kSmartCamPropertySet, id, nullptr, 0, &value, sizeof(value));
    }
    return S_OK;
}

HRESULT ConfigureBackgroundRemoval(const CVideoSourcePlace& settings, IUnknown* effect,
                                   const BackgroundRemovalHostSettings* host) {
    if (effect == nullptr) {
        return E_POINTER;
    }
    ComPtr<IJXEffectSettings> filter;
    HRESULT hr = effect->QueryInterface(IJXEffectSettings::iid.value,
                                        reinterpret_cast<void**>(filter.GetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    std::map<CString, CString> values;
    for (auto& [key, value] : SplitFilterPairs(settings.key_xssmartcamconfig)) {
        values[key] = UnescapeFilterValue(value);
    }
    if (host != nullptr) {
        hr = filter->SetUInt(u"enum\\device_flags", host->deviceFlags);
        if (SUCCEEDED(hr)) {
            hr = filter->SetText(u"cache_path", host->cachePath.GetString());
        }
        if (FAILED(hr)) {
            return hr;
        }
    }
    for (const TextParameter& parameter : kBackgroundRemovalTexts) {
        const auto found = values.find(CString(parameter.name));
        const CString value =
            found != values.end() ? found->second : CString(parameter.defaultValue);
        hr = filter->SetText(parameter.name, value.GetString());
        if (FAILED(hr)) {
            return hr;
        }
    }
    const std::pair<const WCHAR*, LONG> outputs[] = {
        {u"outputwidth", 0}, {u"outputheight", 0}, {u"outputscale", -1}, {u"outputmode", 0}};
    for (const auto& [name, value] : outputs) {
        hr = filter->SetInt(name, value);
        if (FAILED(hr)) {
            return hr;
        }
    }
    return SetOwnProperties(*filter, values);
}

void ConfigureDeviceEffects(IJXMediaGraph& effectsGraph, IJXMediaGraph& captureGraph,
                            const CVideoSourcePlace& settings,
                            const BackgroundRemovalHostSettings& host) {
    if (const ComPtr<IUnknown> part = FindEffectPart(effectsGraph, kSmartCamEffect)) {
        ComPtr<IKsPropertySet> properties;
        if (SUCCEEDED(QueryEffect(*part, properties))) {
            ConfigureSmartCamFilter(settings, properties.Get());
        }
    }
    ComPtr<IUnknown> videoSource;
    if (SUCCEEDED(captureGraph.FindPart(u"Live:VideoSource", 0, videoSource.GetAddressOf()))) {
        ApplyDeviceProperties(settings, videoSource.Get());
    }
    if (const ComPtr<IUnknown> part = FindEffectPart(effectsGraph, kBackgroundRemovalEffect)) {
        ConfigureBackgroundRemoval(settings, part.Get(), &host);
    }
}
