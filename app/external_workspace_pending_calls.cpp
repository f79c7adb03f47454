#include "app/external_workspace_pending_calls.h"

HRESULT CreateExternalWorkspace(CHaldorDlg&, const CString&, CDuplicationCtx** context) {
    if (context == nullptr) {
        return E_POINTER;
    }
    *context = nullptr;
    return E_NOTIMPL;
}
