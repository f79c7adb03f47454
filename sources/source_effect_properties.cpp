// The effect-filter names of a source: the smart camera, the depth camera's green screen, the
// background removal and the eye-tracker overlay.
#include <string_view>

#include "items/item_property_values.h"
#include "sources/source_property_families.h"
#include "sources/video_source.h"

namespace haldor::sources::props {
namespace {

// Switching the smart camera rebuilds the graph, so a set to the current value does nothing.
HRESULT SetSmartCamEnabled(CVideoSource& source, const CString& value) {
    const INT enabled = haldor::items::props::ReadInt(value);
    if (enabled != source.key_smartcamenable) {
        source.key_smartcamenable = enabled;
        RequestSourceRefresh(source);
    }
    return S_OK;
}

HRESULT AccessEyeTrackerSettings(CVideoSource& source, CString& value, bool get) {
    if (get) {
        source.FormatEyeTrackerSettings(value);
        return S_OK;
    }
    source.ParseEyeTrackerSettings(value.GetString());
    source.ApplyEyeTrackerSettings();
    return S_OK;
}

// The "key_" family is closed: any other member is unknown.
HRESULT DispatchKeyFamily(CVideoSource& source, std::u16string_view name, CString& value,
                          bool get) {
    if (name == u"key_smartcamenable") {
        return get ? AccessInt(source.key_smartcamenable, value, true, nullptr)
                   : SetSmartCamEnabled(source, value);
    }
    if (name == u"key_smartcamconfig") {
        return AccessText(source.key_smartcamconfig, value, get,
                          [&source] { source.ApplySmartCamSettings(); });
    }
    if (name == u"key_rssmartcamconfig") {
        return AccessText(source.key_rssmartcamconfig, value, get,
                          [&source] { source.ApplyDeviceProperties(); });
    }
    if (name == u"key_xssmartcamconfig") {
        return AccessText(source.key_xssmartcamconfig, value, get,
                          [&source] { source.ApplyBackgroundRemovalSettings(); });
    }
    return kSourcePropertyNotFound;
}

}  // namespace

HRESULT DispatchSourceEffect(CVideoSource& source, std::u16string_view name, CString& value,
                             bool get) {
    if (name.starts_with(u"key_")) {
        return DispatchKeyFamily(source, name, value, get);
    }
    if (name == u"tobii") {
        return AccessInt(source.tobii, value, get, [&source] { source.ApplyEyeTrackerEnabled(); });
    }
    if (name == u"tobiiconfig") {
        return AccessEyeTrackerSettings(source, value, get);
    }
    return kSourcePropertyNotFound;
}

}  // namespace haldor::sources::props
