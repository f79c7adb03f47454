#include "app/script_dll_property_bag_document.h"

#include "app/mta_worker_call.h"

using haldor::app::RunOnMultithreadedWorker;

ULONG CScriptDllPropertyBagDocument::BeginUpdate() {
    CAutoLock lock(&m_lock);
    return static_cast<ULONG>(++m_updateCount);
}

ULONG CScriptDllPropertyBagDocument::EndUpdate() {
    CAutoLock lock(&m_lock);
    if (--m_updateCount == 0) {
        (void)RunOnMultithreadedWorker([this] {
            AnnounceOutsideUpdate();
            return S_OK;
        });
    }
    return static_cast<ULONG>(m_updateCount);
}

HRESULT CScriptDllPropertyBagDocument::Get(const WCHAR* name, BSTR* value) {
    if (value == nullptr || name == nullptr) {
        return E_POINTER;
    }
    *value = nullptr;
    CAutoLock lock(&m_lock);
    BSTR read = nullptr;
    const HRESULT hr =
        RunOnMultithreadedWorker([&] { return m_document.GetAttribute(name, &read, u""); });
    *value = read;
    return hr;
}

HRESULT CScriptDllPropertyBagDocument::Put(const WCHAR* name, const WCHAR* value) {
    if (name == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_lock);
    return RunOnMultithreadedWorker([&] {
        const HRESULT set = m_document.SetAttribute(name, value);
        AnnounceOutsideUpdate();
        return set;
    });
}

void CScriptDllPropertyBagDocument::AnnounceOutsideUpdate() {
    if (m_updateCount <= 0) {
        OnChangeCompleted();
    }
}
