#include "items/item_pending_calls.h"

#include <array>
#include <string_view>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "items/video_item.h"
#include "sources/video_source.h"

void UpdateItemPanorama(CVideoItem&) {}
void CreateItemFileOverlay(CVideoItem&) {}
void UpdateItemMask(CVideoItem&) {}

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

HRESULT AccessItemProperty(CVideoItem* item, const WCHAR* name, CString& value, bool get, UINT) {
    if (item == nullptr) {
        return E_UNEXPECTED;
    }
    const CString key(name);
    if (key == u"prop:visible") {
        if (get) {
            value = item->GetVisible() != 0 ? u"1" : u"0";
            return S_OK;
        }
        item->GetVisible() = value == u"0" ? 0 : 1;
        item->UpdateHiddenState();
        return S_OK;
    }
    if (key == u"prop:id") {
        if (!get) {
            return E_INVALIDARG;
        }
        GuidToString(value, item->id);
        return S_OK;
    }
    if (key == u"remove") {
        if (get) {
            return E_INVALIDARG;
        }
        CHaldorDlg* owner = item->GetOwner();
        return owner != nullptr ? owner->presentation.RemoveItemFromAllScenes(item) : E_UNEXPECTED;
    }
    if (key == u"refresh" && item->source) {
        if (get) {
            return E_INVALIDARG;
        }
        RefreshSource(*item->source);
        return S_OK;
    }
    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
}

bool IsRefreshPropertyName(const WCHAR* name) {
    static constexpr std::array<std::u16string_view, 11> kNames{
        u"refresh",
        u"prop:item",
        u"prop:itemaudio",
        u"prop:sounddev",
        u"prop:key_smartcamenable",
        u"prop:StreamDelay",
        u"prop:LiveClockSync",
        u"prop:BrowserTransparent",
        u"prop:Browser60fps",
        u"prop:ScrCapMethod",
        u"prop:SwfWrapper",
    };
    if (name == nullptr) {
        return false;
    }
    const std::u16string_view text(name);
    for (const std::u16string_view known : kNames) {
        if (text == known) {
            return true;
        }
    }
    return false;
}

HRESULT UpdateLocalProperty(CVideoItem*, const WCHAR*, const WCHAR*) {
    return S_OK;
}
