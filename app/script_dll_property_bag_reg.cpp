#include "app/script_dll_property_bag_reg.h"

#include "app/script_dll_property_bag_factory.h"

HRESULT CZorvicScriptDllPropertyBagReg::Open(const WCHAR* keyPath) {
    CAutoLock lock(&m_lock);
    return m_store.Open(HKEY_CURRENT_USER, keyPath, KEY_ALL_ACCESS);
}

ULONG CZorvicScriptDllPropertyBagReg::BeginUpdate() {
    CAutoLock lock(&m_lock);
    return static_cast<ULONG>(++m_updateCount);
}

ULONG CZorvicScriptDllPropertyBagReg::EndUpdate() {
    CAutoLock lock(&m_lock);
    return static_cast<ULONG>(--m_updateCount);
}

HRESULT CZorvicScriptDllPropertyBagReg::Get(const WCHAR* name, BSTR* value) {
    if (value == nullptr || name == nullptr) {
        return E_POINTER;
    }
    *value = nullptr;
    CAutoLock lock(&m_lock);
    return m_store.ReadBstr(name, value, u"");
}

HRESULT CZorvicScriptDllPropertyBagReg::Put(const WCHAR* name, const WCHAR* value) {
    if (name == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_lock);
    return m_store.WriteString(name, value);
}

HRESULT CreateScriptDllPropertyBagReg(CZorvicScriptDllPropertyBagReg** bag) {
    return haldor::app::CreatePropertyBag(bag);
}
