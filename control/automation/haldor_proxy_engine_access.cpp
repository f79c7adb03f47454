#include "control/automation/haldor_proxy.h"

HRESULT CHaldorProxy::get_VideoItem(IUnknown**) {
    return E_NOTIMPL;
}
HRESULT CHaldorProxy::get_VideoMixer(IUnknown**) {
    return E_NOTIMPL;
}
HRESULT CHaldorProxy::CreateWatermarkFilter(IUnknown**) {
    return E_NOTIMPL;
}
HRESULT CHaldorProxy::get_StreamDrops(BSTR, IUnknown**) {
    return E_NOTIMPL;
}
HRESULT CHaldorProxy::get_VideoMixerEngine(IUnknown**) {
    return E_NOTIMPL;
}
HRESULT CHaldorProxy::get_Interface(BSTR, IUnknown**) {
    return E_NOTIMPL;
}
HRESULT CHaldorProxy::put_Interface(BSTR, IUnknown*) {
    return E_NOTIMPL;
}
