#include "scenes/presentation_pending_calls.h"

#include "app/main_dialog.h"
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
