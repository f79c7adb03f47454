#include "app/script_dll_property_bag_xml.h"

#include "app/mta_worker_call.h"
#include "app/script_dll_property_bag_factory.h"

using haldor::app::RunOnMultithreadedWorker;

namespace {

constexpr const WCHAR* kRootElement = u"configuration";

}  // namespace

CZorvicScriptDllPropertyBagXml::~CZorvicScriptDllPropertyBagXml() {
    // Only a bracket left open still has unsaved changes; the releasing thread saves them.
    if (!m_filePath.IsEmpty() && m_updateCount > 0) {
        (void)m_document.SaveToFile(m_filePath);
    }
}

HRESULT CZorvicScriptDllPropertyBagXml::Open(const WCHAR* filePath) {
    CAutoLock lock(&m_lock);
    m_filePath = filePath;
    return RunOnMultithreadedWorker([this] {
        if (!m_filePath.IsEmpty()) {
            const HRESULT loaded = m_document.Load(m_filePath, true);
            if (SUCCEEDED(loaded)) {
                return loaded;
            }
        }
        return m_document.CreateNew(kRootElement, u"UTF-8");
    });
}

ULONG CZorvicScriptDllPropertyBagXml::BeginUpdate() {
    CAutoLock lock(&m_lock);
    return static_cast<ULONG>(++m_updateCount);
}

ULONG CZorvicScriptDllPropertyBagXml::EndUpdate() {
    CAutoLock lock(&m_lock);
    if (--m_updateCount == 0) {
        (void)RunOnMultithreadedWorker([this] {
            SaveOutsideUpdate();
            return S_OK;
        });
    }
    return static_cast<ULONG>(m_updateCount);
}

HRESULT CZorvicScriptDllPropertyBagXml::Get(const WCHAR* name, BSTR* value) {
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

HRESULT CZorvicScriptDllPropertyBagXml::Put(const WCHAR* name, const WCHAR* value) {
    if (name == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_lock);
    return RunOnMultithreadedWorker([&] {
        const HRESULT set = m_document.SetAttribute(name, value);
        SaveOutsideUpdate();
        return set;
    });
}

void CZorvicScriptDllPropertyBagXml::SaveOutsideUpdate() {
    if (m_updateCount <= 0 && !m_filePath.IsEmpty()) {
        (void)m_document.SaveToFile(m_filePath);
    }
}

HRESULT CreateScriptDllPropertyBagXml(CZorvicScriptDllPropertyBagXml** bag) {
    return haldor::app::CreatePropertyBag(bag);
}
