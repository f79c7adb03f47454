#include "dialogs/native_dialog_pending_calls.h"

#include "dialogs/props_dlg.h"

HRESULT RemoveSelectedSources(CPropsDlg&) {
    return S_FALSE;
}

HRESULT OpenSelectedSourceSettings(CPropsDlg&) {
    return S_FALSE;
}

HRESULT MoveSelectedSourcesUp(CPropsDlg&) {
    return S_FALSE;
}

HRESULT MoveSelectedSourcesDown(CPropsDlg&) {
    return S_FALSE;
}
