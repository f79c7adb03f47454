#include "scenes/presentation_pending_calls.h"

#include "app/main_dialog.h"
#include "items/video_item.h"
#include "scenes/presentation_file.h"

HRESULT NewPresentation(CHaldorDlg&) {
    return E_NOTIMPL;
}

HRESULT LoadPresentationFromFile(CHaldorDlg&, const CString&) {
    return E_NOTIMPL;
}

HRESULT SavePresentationToFile(CHaldorDlg& dialog, const CString& path) {
    return SavePresentationFile(dialog.presentation, path, 0);
}

CVideoItem* AddItemToProgramView(CHaldorDlg&, INT, const WCHAR*, const WCHAR*, const WCHAR*) {
    return nullptr;
}

CVideoItem* AddScreenRegionToProgramView(CHaldorDlg&, const ScreenSelection&, const WCHAR*) {
    return nullptr;
}
