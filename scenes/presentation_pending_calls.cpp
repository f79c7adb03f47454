#include "scenes/presentation_pending_calls.h"

#include "app/main_dialog.h"

HRESULT NewPresentation(CHaldorDlg& dialog) {
    return dialog.NewPresentation();
}

HRESULT LoadPresentationFromFile(CHaldorDlg& dialog, const CString& path) {
    return dialog.LoadPresentation(path.GetString());
}

HRESULT SavePresentationToFile(CHaldorDlg& dialog, const CString& path) {
    return dialog.SavePresentation(path.GetString());
}
