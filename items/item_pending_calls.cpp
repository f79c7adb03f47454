#include "items/item_pending_calls.h"

#include "items/video_item.h"
#include "sources/video_source.h"

void UpdateItemPanorama(CVideoItem&) {}
void CreateItemFileOverlay(CVideoItem&) {}
void UpdateItemMask(CVideoItem&) {}

CString ResourceFolder(CHaldorDlg*) {
    return CString();
}

bool AreOutlinesHidden(const CHaldorDlg*) {
    return false;
}
void SelectForegroundGameSource(CHaldorDlg&) {}

HRESULT CreateItemsFromClipboard(CHaldorDlg&, CVideoPlaceConfig&, INT, INT, INT) {
    return E_FAIL;
}

void ApplyBrowserSize(CVideoSource&) {}

// Of the appliers only the settings push exists: it stands for the delays, frame-rate
// conversion, audio gain, capture and volume appliers that come with their settings.
void ApplySourceSettingsOnReload(CVideoSource& source) {
    source.ReapplySettings();
}

// The property interface of sources comes later; a reload is what "refresh" does.
void RefreshSource(CVideoSource& source) {
    source.Reload();
}
