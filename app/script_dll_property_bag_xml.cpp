#include "app/script_dll_property_bag_xml.h"

#include "app/mta_worker_call.h"
#include "app/script_dll_property_bag_factory.h"
#include "common/util/debug_log.h"
#include "platform/files/file_aside.h"
#include "platform/files/file_exists.h"

namespace {

constexpr const WCHAR* kRootElement = u"configuration";

}  // namespace

CZorvicScriptDllPropertyBagXml::~CZorvicScriptDllPropertyBagXml() {
    // Only a bracket left open still has unsaved changes; the releasing thread saves them.
    if (m_updateCount > 0) {
        SaveDocument();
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
            m_unreadableFile = haldor::files::FileExists(m_filePath.str());
        }
        return m_document.CreateNew(kRootElement, u"UTF-8");
    });
}

void CZorvicScriptDllPropertyBagXml::OnChangeCompleted() {
    SaveDocument();
}

void CZorvicScriptDllPropertyBagXml::SaveDocument() {
    if (m_filePath.IsEmpty()) {
        return;
    }
    if (m_unreadableFile) {
        // The file the bag could not read may still be its user's only copy of those values.
        std::u16string aside;
        const HRESULT hr = haldor::files::SetFileAside(m_filePath.str(), &aside);
        if (FAILED(hr) && haldor::files::FileExists(m_filePath.str())) {
            WriteDebugLogF(u"The property bag %s cannot be set aside (0x%08X); it is not saved\n",
                           m_filePath.GetString(), static_cast<unsigned>(hr));
            return;
        }
        if (SUCCEEDED(hr)) {
            WriteDebugLogF(u"The property bag %s did not parse; it was kept as %s\n",
                           m_filePath.GetString(), aside.c_str());
        }
        m_unreadableFile = false;
    }
    (void)m_document.SaveToFile(m_filePath);
}

HRESULT CreateScriptDllPropertyBagXml(CZorvicScriptDllPropertyBagXml** bag) {
    return haldor::app::CreatePropertyBag(bag);
}
