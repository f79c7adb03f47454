#include "app/script_dll_property_bag_xml.h"

#include "app/mta_worker_call.h"
#include "app/script_dll_property_bag_factory.h"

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
    return haldor::app::RunOnMultithreadedWorker([this] {
        if (!m_filePath.IsEmpty()) {
            const HRESULT loaded = m_document.Load(m_filePath, true);
            if (SUCCEEDED(loaded)) {
                return loaded;
            }
        }
        return m_document.CreateNew(kRootElement, u"UTF-8");
    });
}

void CZorvicScriptDllPropertyBagXml::OnChangeCompleted() {
    if (!m_filePath.IsEmpty()) {
        (void)m_document.SaveToFile(m_filePath);
    }
}

HRESULT CreateScriptDllPropertyBagXml(CZorvicScriptDllPropertyBagXml** bag) {
    return haldor::app::CreatePropertyBag(bag);
}
