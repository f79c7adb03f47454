#include "app/timer_pending_calls.h"

#include "app/main_dialog.h"
#include "app/preloaded_sources.h"
#include "items/video_item.h"

void UpdatePluginTimeText(CVideoItem&) {}

HRESULT SetItemProperty(CVideoItem* item, const WCHAR* key, const WCHAR* value, INT) {
    if (item == nullptr || key == nullptr || value == nullptr) {
        return E_POINTER;
    }
    if (CString(key) != u"prop:visible") {
        return E_NOTIMPL;
    }
    item->GetVisible() = CString(value) == u"0" ? 0 : 1;
    item->UpdateHiddenState();
    return S_OK;
}

bool SetSourceRotation(CVideoSource&, LONG) {
    return false;
}

bool HasActiveAttachedPage(const CVideoItem&) {
    return false;
}

void RouteSharedCrossbar(PreloadedSourceEntry&, const CVideoPlaceGlobalCam&) {}

// Output commands are applied by the outputs, which do not take command documents yet.
HRESULT CHaldorDlg::ChangeStream(const CString&, INT) {
    return E_NOTIMPL;
}

// The device checks of the capture devices do not exist yet: every input counts as sound.
INT CHaldorDlg::CheckCaptureInputSize(CVideoPlaceGlobalCam&, IKsPropertySet*, LONG, LONG) {
    return 1;
}

INT CHaldorDlg::PollCaptureSignalProperty(CVideoPlaceGlobalCam&, IAMCrossbar*, IKsPropertySet*) {
    return 1;
}
