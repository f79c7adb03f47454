#include "control/plugins/global_script_context.h"

#include <vector>

#include "app/member_factory.h"
#include "app/script_dll_property_bag.h"
#include "control/plugins/dll_grant_token.h"
#include "control/plugins/plugin_path.h"
#include "htmlui/control_html_dlg.h"

using haldor::plugins::LoadScriptPluginDll;
using haldor::plugins::PluginLoadPolicy;
using haldor::plugins::ScriptPluginModule;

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

void CGlobalScriptContext::SetGrant(const CString& token) {
    CAutoLock lock(&m_textLock);
    m_grant = token;
}

CString CGlobalScriptContext::Grant() {
    CAutoLock lock(&m_textLock);
    return m_grant;
}

HRESULT CGlobalScriptContext::MakeGrantToken(CString* token) {
    CAutoLock lock(&m_textLock);
    if (m_configuration.IsEmpty()) {
        return E_UNEXPECTED;
    }
    *token = MakeDllGrantToken(m_configuration);
    return S_OK;
}

HRESULT CGlobalScriptContext::CheckGrant() {
    CAutoLock lock(&m_textLock);
    if (m_configuration.IsEmpty()) {
        return E_UNEXPECTED;
    }
    return MakeDllGrantToken(m_configuration) == m_grant ? S_OK : S_FALSE;
}

void CGlobalScriptContext::SetLoadPolicy(BOOL allowUnsigned, const CString& pluginFolder) {
    CAutoLock lock(&m_tableLock);
    m_allowUnsigned = allowUnsigned;
    m_pluginFolder = pluginFolder;
}

BOOL CGlobalScriptContext::AllowUnsigned() {
    CAutoLock lock(&m_tableLock);
    return m_allowUnsigned;
}

CString CGlobalScriptContext::PluginFolder() {
    CAutoLock lock(&m_tableLock);
    return m_pluginFolder;
}

HRESULT CGlobalScriptContext::LoadPlugins() {
    // Libraries let go here are unloaded after the lock is left: their destroy export may call
    // back into the host, and may wait for a thread that is calling this context.
    std::vector<std::shared_ptr<ScriptPluginModule>> dropped;
    {
        CAutoLock lock(&m_tableLock);
        for (auto& [key, record] : m_modules) {
            record.inUse = 0;
        }
        // A copy: an initialisation that calls back into the host may write the list.
        const CString list = m_libraryList;
        const PluginLoadPolicy policy{m_allowUnsigned, m_signerNameCheck};
        int start = 0;
        while (start <= list.GetLength()) {
            int end = list.Find(u',', start);
            if (end < 0) {
                end = list.GetLength();
            }
            const CString piece = list.Mid(start, end - start);
            start = end + 1;
            // An empty piece names no library; loading the folder itself would only fail.
            if (piece.IsEmpty()) {
                continue;
            }
            const CString path = ResolvePluginPath(piece, m_pluginFolder);
            CString key = path;
            key.MakeUpper();
            if (const auto loaded = m_modules.find(key); loaded != m_modules.end()) {
                loaded->second.inUse = 1;
                continue;
            }
            std::shared_ptr<ScriptPluginModule> module =
                LoadScriptPluginDll(path, policy, m_propertyBag.Get());
            if (module != nullptr) {
                ModuleRecord& record = m_modules[key];
                if (record.module != nullptr) {
                    // Loaded meanwhile by a reload the initialisation made.
                    dropped.push_back(std::move(record.module));
                }
                record = ModuleRecord{std::move(module), 1};
            }
        }
        for (auto record = m_modules.begin(); record != m_modules.end();) {
            if (record->second.inUse == 0) {
                dropped.push_back(std::move(record->second.module));
                record = m_modules.erase(record);
            } else {
                ++record;
            }
        }
    }
    dropped.clear();
    return S_OK;
}

size_t CGlobalScriptContext::LoadedModuleCount() {
    CAutoLock lock(&m_tableLock);
    return m_modules.size();
}

INT CGlobalScriptContext::CallPlugins(IZorvicScriptDllContext* caller, BSTR function,
                                      BSTR* arguments, UINT count, BSTR* result) {
    std::vector<std::shared_ptr<ScriptPluginModule>> plugins;
    {
        CAutoLock lock(&m_tableLock);
        plugins.reserve(m_modules.size());
        for (const auto& [key, record] : m_modules) {
            plugins.push_back(record.module);
        }
    }
    for (const auto& plugin : plugins) {
        // Each plug-in writes into a slot of its own, so nothing it does to that slot can reach
        // the caller's text: a result written by a plug-in that then answers 0 is freed, and the
        // caller's text is replaced only by the handling plug-in's.
        BSTR written = nullptr;
        const INT answer = plugin->Call(caller, function, arguments, count,
                                        result != nullptr ? &written : nullptr);
        if (answer != 0) {
            if (written != nullptr) {
                SysFreeString(*result);
                *result = written;
            }
            return answer;
        }
        SysFreeString(written);
    }
    return 0;
}

HRESULT CreateGlobalScriptContext(CGlobalScriptContext** slot) {
    return CreateMemberObject<CGlobalScriptContext>(slot);
}
