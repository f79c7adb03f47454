// The eye-tracker overlay, depth camera and background removal settings of a running source.
#include "app/main_dialog.h"
#include "sources/effect_filter_appliers.h"
#include "sources/effect_parts.h"
#include "sources/video_source.h"

namespace {

CString EyeTrackerFraction(float value) {
    CString text;
    text.Format(u"%.9e", static_cast<double>(value));
    return text;
}

}  // namespace

BackgroundRemovalHostSettings BackgroundRemovalHostOf(const CHaldorDlg& owner) {
    BackgroundRemovalHostSettings host;
    host.deviceFlags = owner.m_settings.m_smartCamDeviceFlags;
    host.cachePath = owner.m_settings.m_smartCamCachePath;
    return host;
}

HRESULT CVideoSource::ApplyEyeTrackerEnabled() {
    if (!renderObject) {
        return 1;
    }
    return renderObject->SetInt(u"tobii\\enable", tobii);
}

HRESULT CVideoSource::ApplyEyeTrackerSettings() {
    if (!renderObject) {
        return 1;
    }
    renderObject->SetText(u"tobii\\decay", EyeTrackerFraction(decay).GetString());
    renderObject->SetText(u"tobii\\strength", EyeTrackerFraction(str).GetString());
    renderObject->SetText(u"tobii\\radius", EyeTrackerFraction(rad).GetString());
    renderObject->SetUInt(u"tobii\\color", color);
    renderObject->SetText(u"tobii\\trail", EyeTrackerFraction(trail).GetString());
    renderObject->SetText(u"tobii\\filtering", EyeTrackerFraction(filtering).GetString());
    CString fillText;
    fillText.Format(u"%ld", static_cast<LONG>(fill));
    renderObject->SetText(u"tobii\\fill", fillText.GetString());
    return S_OK;
}

HRESULT CVideoSource::ApplySmartCamSettings() {
    ComPtr<IKsPropertySet> properties;
    if (IJXMediaGraph* graph = EffectGraph()) {
        if (const ComPtr<IUnknown> part = FindEffectPart(*graph, kSmartCamEffect)) {
            QueryEffect(*part, properties);
        }
    }
    return ConfigureSmartCamFilter(*this, properties.Get());
}

HRESULT CVideoSource::ApplyBackgroundRemovalSettings() {
    ComPtr<IUnknown> part;
    if (IJXMediaGraph* graph = EffectGraph()) {
        part = FindEffectPart(*graph, kBackgroundRemovalEffect);
    }
    if (owner == nullptr) {
        return ConfigureBackgroundRemoval(*this, part.Get(), nullptr);
    }
    const BackgroundRemovalHostSettings host = BackgroundRemovalHostOf(*owner);
    return ConfigureBackgroundRemoval(*this, part.Get(), &host);
}
