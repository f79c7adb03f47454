#include "control/properties/eye_tracker_keys.h"

#include <initializer_list>

#include "app/main_dialog.h"
#include "platform/text/bstr.h"
#include "platform/text/number_parse.h"
#include "special/tobii_cb.h"

namespace {

// Offers `functions` in turn to one plug-in context, on behalf of the callback: the answer to the
// last, 0 without a context.
INT OfferEyeTrackerCalls(CGlobalScriptContext* context, CTobiiCB& callback,
                         std::initializer_list<const WCHAR*> functions, BSTR* arguments, UINT count,
                         BSTR* result) {
    INT answer = 0;
    if (context == nullptr) {
        return answer;
    }
    for (const WCHAR* function : functions) {
        BSTR name = SysAllocString(function);
        answer = context->CallPlugins(&callback, name, arguments, count, result);
        SysFreeString(name);
    }
    return answer;
}

INT Register(CHaldorDlg& dialog, CTobiiCB& callback, BSTR* result) {
    const std::initializer_list<const WCHAR*> calls = {u"Tobii.EyeX.RegisterEvents",
                                                       u"Tobii.EyeX.Initialize"};
    INT answer = OfferEyeTrackerCalls(dialog.FindScriptDllContext(nullptr, FALSE).Get(), callback,
                                      calls, nullptr, 0, result);
    if (answer == 0) {
        answer = OfferEyeTrackerCalls(dialog.FindScriptDllContext(nullptr, TRUE).Get(), callback,
                                      calls, nullptr, 0, result);
    }
    return answer;
}

INT Unregister(CHaldorDlg& dialog, CTobiiCB& callback, const CString& token, BSTR* result) {
    BSTR argument = SysAllocString(token.GetString());
    const std::initializer_list<const WCHAR*> calls = {u"Tobii.EyeX.UnregisterEvents"};
    INT answer = OfferEyeTrackerCalls(dialog.FindScriptDllContext(nullptr, FALSE).Get(), callback,
                                      calls, &argument, 1, result);
    if (answer == 0) {
        answer = OfferEyeTrackerCalls(dialog.FindScriptDllContext(nullptr, TRUE).Get(), callback,
                                      calls, &argument, 1, result);
    }
    SysFreeString(argument);
    callback.ClearRegistration();
    return answer;
}

}  // namespace

HRESULT EyeTrackerRegistrationKey(CHaldorDlg& dialog, PropertyCall& call) {
    CTobiiCB* callback = dialog.m_tobiiCallback.Get();
    const CString token = callback != nullptr ? callback->RegistrationToken() : CString();
    const bool registered = !token.IsEmpty();
    if (call.read) {
        call.value.Format(u"%u", registered ? 1u : 0u);
        return S_OK;
    }
    const bool wanted = ParseLong(call.value.str(), 10) != 0;
    if (wanted == registered) {
        return S_OK;
    }
    if (callback == nullptr) {
        return E_UNEXPECTED;
    }
    // No lock is held across the calls: a plug-in reports through the callback meanwhile.
    BSTR result = nullptr;
    const INT answer = wanted ? Register(dialog, *callback, &result)
                              : Unregister(dialog, *callback, token, &result);
    SysFreeString(result);
    return answer == 0 ? E_FAIL : S_OK;
}

HRESULT EyeTrackerStateKey(CHaldorDlg& dialog, PropertyCall& call) {
    CHaldorDlg::EyeTrackerRecord& record = dialog.m_eyeTracker;
    CAutoLock lock(&record.lock);
    call.value = record.enabled != 0 ? record.status : CString();
    return S_OK;
}
