#include "control/automation/haldor_proxy.h"

HRESULT CHaldorProxy::CallScriptDll(BSTR, VARIANT_BOOL, IUnknown*, BSTR, SAFEARRAY*, BSTR*) {
    return E_NOTIMPL;
}
HRESULT CHaldorProxy::get_HostContext(IHaldorHostContext**) {
    return E_NOTIMPL;
}
HRESULT CHaldorProxy::put_HostContext(IHaldorHostContext*) {
    return E_NOTIMPL;
}
