#include "control/automation/haldor_proxy.h"

#include "engines/companions/companion_interfaces.h"

CHaldorProxy::CHaldorProxy(IUnknown* outer) : ComObject(outer) {}

CHaldorProxy::~CHaldorProxy() = default;

HRESULT CHaldorProxy::GetTypeInfoCount(UINT*) {
    return E_NOTIMPL;
}
HRESULT CHaldorProxy::GetTypeInfo(UINT, LCID, ITypeInfo**) {
    return E_NOTIMPL;
}
HRESULT CHaldorProxy::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}
HRESULT CHaldorProxy::Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) {
    return E_NOTIMPL;
}
HRESULT CHaldorProxy::get_Property(BSTR, BSTR*) {
    return E_NOTIMPL;
}
HRESULT CHaldorProxy::put_Property(BSTR, BSTR) {
    return E_NOTIMPL;
}
HRESULT CHaldorProxy::CallFunc(BSTR, BSTR) {
    return E_NOTIMPL;
}
HRESULT CHaldorProxy::EnsureDialog() {
    return E_NOTIMPL;
}
