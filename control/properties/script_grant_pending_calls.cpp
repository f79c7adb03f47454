#include "control/properties/script_grant_pending_calls.h"

#include "control/plugins/global_script_context.h"

CString StoredScriptGrant(CGlobalScriptContext&) {
    return CString();
}

HRESULT StoreScriptGrant(CGlobalScriptContext&, const CString& grant) {
    return grant.IsEmpty() ? S_OK : E_NOTIMPL;
}

HRESULT CheckScriptGrant(CHaldorDlg&, CGlobalScriptContext& context) {
    return context.Configuration().IsEmpty() ? E_UNEXPECTED : S_FALSE;
}

HRESULT MakeScriptGrantToken(CHaldorDlg&, CGlobalScriptContext& context, CString&) {
    return context.Configuration().IsEmpty() ? E_UNEXPECTED : E_NOTIMPL;
}
