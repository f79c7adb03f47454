// The entry operations of the source property road, the change announcement and the order in
// which names are compared; the families themselves are in source_*_properties.cpp and
// source_device_queries.cpp.
#include "sources/source_properties.h"

#include <string_view>
#include <vector>

#include "items/item_prop_change_event.h"
#include "items/video_item.h"
#include "sources/source_property_families.h"
#include "sources/source_presentation.h"
#include "sources/video_source.h"

namespace {

constexpr std::u16string_view kSettingPrefix = u"prop:";

// Whole names that do not begin with "sync:": the device queries, the source's own queries, the
// browser queries, the control values, and last the presentation host.
HRESULT DispatchWholeQuery(CVideoSource& source, const WCHAR* whole, std::u16string_view name,
                           CString& value, bool get, UINT origin) {
    if (name.starts_with(u"dlgsupported:") || name.starts_with(u"elgato") ||
        name == u"checkrealsenseavailable" || name == u"LiveSrcFormats" ||
        name.starts_with(u"utils:")) {
        return haldor::sources::props::DispatchDeviceQuery(source, name, value, get);
    }
    if (name == u"itemlist" || name == u"mixerresolution" || name == u"screenresolution" ||
        name == u"FileInfo") {
        return haldor::sources::props::DispatchSourceQuery(source, name, value, get);
    }
    if (name.starts_with(u"Browser")) {
        return haldor::sources::props::DispatchBrowserQuery(source, name, value, get);
    }
    if (name.starts_with(u"IAMCameraControl:") || name.starts_with(u"IAMVideoProcAmp:") ||
        name.starts_with(u"IAMCrossbar_1:") || name.starts_with(u"IAMCrossbar_2:") ||
        name.starts_with(u"LiveSrcExt:")) {
        return haldor::sources::props::DispatchControlValueRequest(source, name, value, get);
    }
    return AskPresentationHost(source, whole, value, get, origin);
}

// A "prop:" name after the cut. The families' names are distinct and no name of one family
// begins with another's prefix, so asking them in turn keeps the comparison order.
HRESULT DispatchSetting(CVideoSource& source, std::u16string_view name, CString& value, bool get,
                        UINT origin) {
    for (const auto family :
         {haldor::sources::props::DispatchSourceIdentity,
          haldor::sources::props::DispatchSourceAudio, haldor::sources::props::DispatchSourceStream,
          haldor::sources::props::DispatchSourceEffect,
          haldor::sources::props::DispatchRenderPlaybackSetting}) {
        const HRESULT hr = family(source, name, value, get);
        if (hr != kSourcePropertyNotFound) {
            return hr;
        }
    }
    return haldor::sources::props::DispatchKindSourceSetting(source, name, value, get, origin);
}

}  // namespace

HRESULT SetSourceProperty(CVideoSource& source, const WCHAR* name, const WCHAR* value,
                          UINT origin) {
    CString copy(value != nullptr ? value : u"");
    return AccessSourcePropertyNotify(source, name, copy, false, origin);
}

HRESULT AccessSourcePropertyNotify(CVideoSource& source, const WCHAR* name, CString& value,
                                   bool get, UINT origin) {
    // A "refresh" may take the last item's reference to the source away during the call.
    const ComPtr<CVideoSource> held(&source);
    const bool notify = !get && source.AnyItemHasHandlers();
    CString oldValue;
    if (notify &&
        FAILED(DispatchSourceProperty(source, name, oldValue, true, kSourcePropChangeReadLevel))) {
        oldValue.Empty();
    }
    const HRESULT hr = DispatchSourceProperty(source, name, value, get, origin);
    if (SUCCEEDED(hr) && notify) {
        CString newValue;
        if (FAILED(
                DispatchSourceProperty(source, name, newValue, true, kSourcePropChangeReadLevel))) {
            newValue.Empty();
        }
        // The pages a script runs in may change the source's items; the walk holds its own.
        std::vector<ComPtr<CVideoItem>> listening;
        for (CVideoItem* item : source.items) {
            if (item->HasHandlers(u"")) {
                listening.emplace_back(item);
            }
        }
        for (const ComPtr<CVideoItem>& item : listening) {
            RunItemPropChangeEvent(*item, name, oldValue, newValue);
        }
    }
    return hr;
}

HRESULT DispatchSourceProperty(CVideoSource& source, const WCHAR* name, CString& value, bool get,
                               UINT origin) {
    if (name == nullptr) {
        return kSourcePropertyNotFound;
    }
    const std::u16string_view whole(name);
    const HRESULT command =
        haldor::sources::props::DispatchSourceCommand(source, whole, value, get);
    if (command != kSourcePropertyNotFound) {
        return command;
    }
    if (whole.starts_with(kSettingPrefix)) {
        return DispatchSetting(source, whole.substr(kSettingPrefix.size()), value, get, origin);
    }
    if (whole.starts_with(u"global:")) {
        return haldor::sources::props::DispatchGlobalCameraProperty(source, whole, value, get);
    }
    if (whole.starts_with(u"GameCap")) {
        return haldor::sources::props::DispatchGameCaptureFlag(source, whole, value, get);
    }
    if (whole.starts_with(u"stats:")) {
        return haldor::sources::props::DispatchSourceStatistics(source, whole, value, get);
    }
    if (whole.starts_with(u"sync:")) {
        return haldor::sources::props::DispatchSyncProperty(source, whole, value, get);
    }
    return DispatchWholeQuery(source, name, whole, value, get, origin);
}
