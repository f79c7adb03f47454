// The effect-filter names of a source: the smart camera, the depth camera's green screen, the
// background removal and the eye-tracker overlay.
#include <string_view>
#include <vector>

#include "items/item_property_values.h"
#include "sources/source_key_table.h"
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

}  // namespace

void AppendSourceEffectRows(std::vector<SourceKeyRow>& rows) {
    rows.push_back({u"prop:key_smartcamenable",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return call.get
                                   ? AccessInt(source.key_smartcamenable, call.value, true, nullptr)
                                   : SetSmartCamEnabled(source, call.value);
                    },
                    {SOURCE_KIND_CAPTURE_DEVICE},
                    u"1 turns the smart camera's effects on, 0 off; a change builds the source "
                    u"again"});
    rows.push_back({u"prop:key_smartcamconfig",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessText, &CVideoSource::key_smartcamconfig,
                                  &CVideoSource::ApplySmartCamSettings>,
                    {SOURCE_KIND_CAPTURE_DEVICE},
                    u"the smart camera's settings, as its settings page writes them"});
    rows.push_back({u"prop:key_rssmartcamconfig",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessText, &CVideoSource::key_rssmartcamconfig,
                                  &CVideoSource::ApplyDeviceProperties>,
                    {SOURCE_KIND_CAPTURE_DEVICE},
                    u"the depth camera's green-screen settings, as its settings page writes "
                    u"them"});
    rows.push_back({u"prop:key_xssmartcamconfig",
                    kWholeName,
                    kGetSet,
                    StoredSetting<AccessText, &CVideoSource::key_xssmartcamconfig,
                                  &CVideoSource::ApplyBackgroundRemovalSettings>,
                    {SOURCE_KIND_CAPTURE_DEVICE},
                    u"the background removal's settings, as its settings page writes them"});
    rows.push_back(
        {u"prop:tobii",
         kWholeName,
         kGetSet,
         StoredSetting<AccessInt, &CVideoSource::tobii, &CVideoSource::ApplyEyeTrackerEnabled>,
         {},
         u"1 draws the eye tracker's gaze over the source, 0 not"});
    rows.push_back({u"prop:tobiiconfig",
                    kWholeName,
                    kGetSet,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return AccessEyeTrackerSettings(source, call.value, call.get);
                    },
                    {},
                    u"the gaze overlay's look: decay, strength, radius, trail, filtering, fill "
                    u"and colour, as its settings page writes them"});
}

}  // namespace haldor::sources::props
