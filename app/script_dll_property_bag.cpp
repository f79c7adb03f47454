#include "app/script_dll_property_bag.h"

#include <new>

void CScriptDllPropertyBagBase::SetPaths(const WCHAR* folder, const WCHAR* modulePath,
                                         const WCHAR* appConfiguration) {
    CAutoLock lock(&m_lock);
    m_folder = folder;
    m_modulePath = modulePath;
    m_appConfiguration = appConfiguration;
}

HRESULT CScriptDllPropertyBagBase::GetFolder(BSTR* text) {
    return CopyOut(m_folder, text);
}

HRESULT CScriptDllPropertyBagBase::GetModulePath(BSTR* text) {
    return CopyOut(m_modulePath, text);
}

HRESULT CScriptDllPropertyBagBase::GetAppConfiguration(BSTR* text) {
    return CopyOut(m_appConfiguration, text);
}

HRESULT CScriptDllPropertyBagBase::CopyOut(const CString& source, BSTR* text) {
    if (text == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_lock);
    *text = SysAllocStringLen(source, static_cast<UINT>(source.GetLength()));
    if (*text == nullptr) {
        throw std::bad_alloc();
    }
    return S_OK;
}
