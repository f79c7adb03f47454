#include "items/item_pending_calls.h"

#include <string_view>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "items/video_item.h"
#include "sources/video_source.h"

void UpdateItemPanorama(CVideoItem&) {}

void SelectForegroundGameSource(CHaldorDlg&) {}

HRESULT CreateItemsFromClipboard(CHaldorDlg&, CVideoPlaceConfig&, INT, INT, INT) {
    return E_FAIL;
}

void ApplyBrowserSize(CVideoSource&) {}

// The screen-capture parameters (with 0) come with the screen sources, between the settings
// push and the volume.
void ApplySourceSettingsOnReload(CVideoSource& source) {
    source.ApplyStreamDelay();
    source.ApplyFrameRateConversion();
    source.ApplyAudioDelay();
    source.ApplyAudioGain();
    source.ReapplySettings();
    source.ApplyVolume();
}

// The property interface of sources comes later; a reload is what "refresh" does.
HRESULT RefreshSource(CVideoSource& source) {
    return source.Reload();
}

HRESULT AccessSourcePropertyNotify(CVideoSource& source, const WCHAR* name, CString& value,
                                   bool get, UINT) {
    const std::u16string_view key(name != nullptr ? name : u"");
    if (key == u"refresh") {
        if (get) {
            return E_INVALIDARG;
        }
        RefreshSource(source);
        return S_OK;
    }
    if (key == u"itemlist") {
        if (!get) {
            return E_INVALIDARG;
        }
        value = source.ItemList();
        return S_OK;
    }
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

HRESULT DispatchSourceProperty(CVideoSource&, const WCHAR*, CString&, bool, UINT) {
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}
