#include "control/properties/screen_capture_keys.h"

#include "app/main_dialog.h"
#include "control/properties/field_key_handlers.h"
#include "items/video_item.h"
#include "scenes/presentation.h"
#include "sources/video_source.h"

namespace screen_capture_keys {

constexpr PropertyKey kPrefix = u"scrcap:";

// A field of the screen-capture options; a write is saved.
template <HRESULT (*handle)(CHaldorDlg&, PropertyCall&)>
HRESULT Saved(CHaldorDlg& dialog, PropertyCall& call) {
    const HRESULT hr = handle(dialog, call);
    if (!call.read && SUCCEEDED(hr)) {
        dialog.SaveSettings();
    }
    return hr;
}

// The method mask: method 1 is always there, and the system keeps those it lacks out. Every
// running screen source of every scene takes the new mask.
HRESULT CaptureMethods(CHaldorDlg& dialog, PropertyCall& call) {
    DWORD& methods = dialog.m_settings.m_screenCapture.m_captureMethods;
    if (call.read) {
        call.value.Format(u"%u", methods);
        return S_OK;
    }
    methods = static_cast<DWORD>(ParseInt64(call.value.str(), 10));
    dialog.MaskCaptureMethodsBySystem();
    dialog.presentation.ForEachScene([](CVideoPlaceConfig* scene) {
        for (const ComPtr<CVideoItem>& item : scene->items) {
            if (item->active != 0 && item->source && item->source->type == SOURCE_KIND_SCREEN) {
                item->source->ApplyScreenCaptureParams(1);
            }
        }
    });
    dialog.SaveSettings();
    return S_OK;
}

HRESULT FrameTime(CHaldorDlg& dialog, PropertyCall& call) {
    INT64& frameTime = dialog.m_settings.m_screenCapture.m_captureFrameTime;
    if (call.read) {
        call.value.Format(u"%I64d", frameTime);
        return S_OK;
    }
    frameTime = ParseInt64(call.value.str(), 10);
    if (const ComPtr<IRenderEngine> engine = dialog.GetRenderEngine()) {
        engine->SetInt64Property(u"objtype\\screen\\frametime", frameTime);
    }
    dialog.SaveSettings();
    return S_OK;
}

HRESULT MagnificationFilter(CHaldorDlg& dialog, PropertyCall& call) {
    CString& filter = dialog.m_settings.m_screenCapture.m_magnificationFilter;
    if (call.read) {
        call.value = filter;
        return S_OK;
    }
    filter = call.value;
    if (const ComPtr<IRenderEngine> engine = dialog.GetRenderEngine()) {
        engine->SetTextProperty(u"objtype\\screen\\magfilter", filter.GetString());
    }
    dialog.SaveSettings();
    return S_OK;
}

constexpr KeyRow kRows[] = {
    {u"scrcap:caplayered", KeyMatch::kWhole, kTrustFull, kTrustFull,
     Saved<BooleanKey<&CHaldorDlg::m_settings, &CSettings::m_screenCapture,
                      &CSettingsScrCap::m_captureLayered>>,
     u"whether screen capture takes layered windows"},
    {u"scrcap:mouse", KeyMatch::kWhole, kTrustFull, kTrustFull,
     Saved<BooleanKey<&CHaldorDlg::m_settings, &CSettings::m_screenCapture,
                      &CSettingsScrCap::m_showMouse>>,
     u"whether screen capture shows the pointer"},
    {u"scrcap:mouseclicks", KeyMatch::kWhole, kTrustFull, kTrustFull,
     Saved<BooleanKey<&CHaldorDlg::m_settings, &CSettings::m_screenCapture,
                      &CSettingsScrCap::m_showMouseClicks>>,
     u"whether screen capture shows clicks"},
    {u"scrcap:caps", KeyMatch::kWhole, kTrustFull, kTrustFull, CaptureMethods,
     u"the screen-capture methods allowed, a bit per method"},
    {u"scrcap:frametime", KeyMatch::kWhole, kTrustFull, kTrustFull, FrameTime,
     u"the screen-capture frame time in 100-nanosecond units"},
    {u"scrcap:magfilter", KeyMatch::kWhole, kTrustFull, kTrustFull, MagnificationFilter,
     u"the screen-capture magnification filter"},
};

}  // namespace screen_capture_keys

bool IsScreenCaptureKey(PropertyKey key) {
    return key.starts_with(screen_capture_keys::kPrefix);
}

std::span<const KeyRow> ScreenCaptureKeyRows() {
    return screen_capture_keys::kRows;
}

// The level before the option: a caller below full trust learns nothing of which options exist.
HRESULT DispatchScreenCaptureKeys(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.level < kTrustFull) {
        return E_ACCESSDENIED;
    }
    return DispatchKeyTable(screen_capture_keys::kRows, dialog, call);
}
