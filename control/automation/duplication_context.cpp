#include "control/automation/duplication_context.h"

#include <new>

#include "control/automation/duplication_context_internal.h"

CDuplicationCtx::CDuplicationCtx() = default;
CDuplicationCtx::~CDuplicationCtx() = default;

HRESULT CreateDuplicationCtxInternal(CDuplicationCtxInternal** part) {
    if (part == nullptr) {
        return E_POINTER;
    }
    *part = new (std::nothrow) CDuplicationCtxInternal();
    if (*part == nullptr) {
        return E_OUTOFMEMORY;
    }
    (*part)->AddRef();
    return S_OK;
}

HRESULT CreateDuplicationCtx(CDuplicationCtx** context) {
    if (context == nullptr) {
        return E_POINTER;
    }
    ComPtr<CDuplicationCtx> made(new (std::nothrow) CDuplicationCtx());
    if (!made) {
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = CreateDuplicationCtxInternal(made->m_internal.ReleaseAndGetAddressOf());
    if (*context != nullptr) {
        (*context)->Release();
    }
    *context = made.Detach();
    return hr;
}

HRESULT CDuplicationCtxInternal::NonDelegatingQueryInterface(REFIID riid, void** out) {
    const HRESULT hr = ComObject::NonDelegatingQueryInterface(riid, out);
    if (hr != E_NOINTERFACE || !m_engineObject) {
        return hr;
    }
    return m_engineObject->QueryInterface(riid, out);
}

HRESULT CDuplicationCtxInternal::OnItemFrame(const CString&, CVideoItem*) {
    return m_engineObject ? S_OK : RPC_E_DISCONNECTED;
}

HRESULT CDuplicationCtxInternal::OnSourceDuplicated(const CString&, CVideoSource*) {
    return m_engineObject ? S_OK : RPC_E_DISCONNECTED;
}
