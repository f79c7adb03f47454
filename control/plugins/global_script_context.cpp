#include "control/plugins/global_script_context.h"

#include "app/member_factory.h"
#include "app/script_dll_property_bag.h"
#include "htmlui/control_html_dlg.h"

CGlobalScriptContext::CGlobalScriptContext()
    : m_scriptWindow(std::make_unique<CControlHtmlDlg>()) {}

CGlobalScriptContext::~CGlobalScriptContext() {
    m_libraryList.Empty();
    LoadPlugins();
}

void CGlobalScriptContext::SetPropertyBag(IZorvicScriptDllPropertyBag* bag) {
    m_propertyBag = bag;
}

ComPtr<IZorvicScriptDllPropertyBag> CGlobalScriptContext::PropertyBag() const {
    return m_propertyBag;
}

void CGlobalScriptContext::SetConfiguration(const CString& text) {
    CAutoLock lock(&m_textLock);
    m_configuration = text;
}

CString CGlobalScriptContext::Configuration() {
    CAutoLock lock(&m_textLock);
    return m_configuration;
}

HRESULT CGlobalScriptContext::LoadPlugins() {
    CAutoLock lock(&m_tableLock);
    for (auto& [key, record] : m_modules) {
        record.inUse = 0;
    }
    HRESULT result = S_OK;
    // Split at every ','; an empty piece names no library.
    int start = 0;
    while (start <= m_libraryList.GetLength()) {
        int end = m_libraryList.Find(u',', start);
        if (end < 0) {
            end = m_libraryList.GetLength();
        }
        CString key = m_libraryList.Mid(start, end - start);
        start = end + 1;
        if (key.IsEmpty()) {
            continue;
        }
        const auto loaded = m_modules.find(key.MakeUpper());
        if (loaded != m_modules.end()) {
            loaded->second.inUse = 1;
        } else {
            // No library is loaded yet: the list names one this context does not have.
            result = S_FALSE;
        }
    }
    std::erase_if(m_modules, [](const auto& entry) { return entry.second.inUse == 0; });
    return result;
}

size_t CGlobalScriptContext::LoadedModuleCount() {
    CAutoLock lock(&m_tableLock);
    return m_modules.size();
}

HRESULT CreateGlobalScriptContext(CGlobalScriptContext** slot) {
    return CreateMemberObject<CGlobalScriptContext>(slot);
}
