#include "control/plugins/global_script_context.h"

#include <set>
#include <utility>
#include <vector>

#include "app/member_factory.h"
#include "app/script_dll_property_bag.h"
#include "control/plugins/dll_grant_token.h"
#include "control/plugins/global_script_context_testing.h"
#include "control/plugins/plugin_path.h"
#include "htmlui/control_html_dlg.h"

using haldor::plugins::LoadScriptPluginDll;
using haldor::plugins::PluginLoadPolicy;
using haldor::plugins::ScriptPluginModule;

CGlobalScriptContext::CGlobalScriptContext()
    : m_scriptWindow(std::make_unique<CControlHtmlDlg>()) {}

CGlobalScriptContext::~CGlobalScriptContext() {
    SetLibraryList(CString());
    Reload();
}

void CGlobalScriptContext::SetPropertyBag(IZorvicScriptDllPropertyBag* bag) {
    ComPtr<IZorvicScriptDllPropertyBag> replaced(bag);  // the old bag goes after the lock
    CAutoLock lock(&m_tableLock);
    m_propertyBag.Swap(replaced);
}

ComPtr<IZorvicScriptDllPropertyBag> CGlobalScriptContext::PropertyBag() const {
    CAutoLock lock(&m_tableLock);
    return m_propertyBag;
}

void CGlobalScriptContext::SetLibraryList(const CString& list) {
    CAutoLock lock(&m_textLock);
    m_libraryList = list;
}

void CGlobalScriptContext::SetPendingLibraryList(const CString& list) {
    CAutoLock lock(&m_textLock);
    m_pendingLibraryList = list;
}

CString CGlobalScriptContext::TakePendingLibraryList() {
    CAutoLock lock(&m_textLock);
    CString list = std::move(m_pendingLibraryList);
    m_pendingLibraryList.Empty();
    return list;
}

CString CGlobalScriptContext::LibraryList() const {
    CAutoLock lock(&m_textLock);
    return m_libraryList;
}

void CGlobalScriptContext::SetSignerNameCheck(BOOL check) {
    CAutoLock lock(&m_tableLock);
    m_signerNameCheck = check;
}

BOOL CGlobalScriptContext::SignerNameCheck() const {
    CAutoLock lock(&m_tableLock);
    return m_signerNameCheck;
}

void CGlobalScriptContext::SetConfiguration(const CString& text) {
    CAutoLock lock(&m_textLock);
    m_configuration = text;
}

CString CGlobalScriptContext::Configuration() const {
    CAutoLock lock(&m_textLock);
    return m_configuration;
}

void CGlobalScriptContext::SetGrant(const CString& token) {
    CAutoLock lock(&m_textLock);
    m_grant = token;
}

CString CGlobalScriptContext::Grant() const {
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

BOOL CGlobalScriptContext::AllowUnsigned() const {
    CAutoLock lock(&m_tableLock);
    return m_allowUnsigned;
}

CString CGlobalScriptContext::PluginFolder() const {
    CAutoLock lock(&m_tableLock);
    return m_pluginFolder;
}

HRESULT CGlobalScriptContext::LoadPlugins() {
    // A plug-in's initialisation may drop every other reference to the context (by removing its
    // global script): the context then goes once the reload is over, not in the middle of it.
    const ComPtr<CGlobalScriptContext> self(this);
    Reload();
    return S_OK;
}

void CGlobalScriptContext::Reload() {
    // Declared before the locks, so the libraries let go are unloaded after they are left: their
    // destroy export may call back into the host, and may wait for a thread that uses this
    // context.
    Modules dropped;
    CAutoLock callLock(&m_callLock);
    CAutoLock lock(&m_tableLock);
    if (m_loading) {
        // Only the loading thread gets here (it holds the table lock): a plug-in's
        // initialisation asked for a reload. Walking the table now would change it under the
        // pass that is loading that plug-in.
        m_reloadAsked = true;
        return;
    }
    m_loading = true;
    // Kept across the passes of this call, so that a library whose failing initialisation asks
    // for a reload is not tried again and again.
    std::set<CString> failed;
    do {
        m_reloadAsked = false;
        LoadListedLibraries(failed, dropped);
    } while (m_reloadAsked);
    m_loading = false;
}

void CGlobalScriptContext::LoadListedLibraries(std::set<CString>& failed, Modules& dropped) {
    for (auto& [key, record] : m_modules) {
        record.inUse = 0;
    }
    const CString list = LibraryList();
    const PluginLoadPolicy policy{m_allowUnsigned, m_signerNameCheck};
    const ComPtr<IZorvicScriptDllPropertyBag> bag = m_propertyBag;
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
        if (failed.contains(key)) {
            continue;
        }
        std::shared_ptr<ScriptPluginModule> module = LoadScriptPluginDll(path, policy, bag.Get());
        if (module == nullptr) {
            failed.insert(std::move(key));
            continue;
        }
        m_modules.emplace(std::move(key), ModuleRecord{std::move(module), 1});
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

size_t CGlobalScriptContext::LoadedModuleCount() const {
    CAutoLock lock(&m_tableLock);
    return m_modules.size();
}

INT CGlobalScriptContext::CallPlugins(IZorvicScriptDllContext* caller, BSTR function,
                                      BSTR* arguments, UINT count, BSTR* result) {
    // Both are let go after the call lock: a plug-in may drop every other reference to the
    // context meanwhile, and a reload may drop a library whose call is running.
    const ComPtr<CGlobalScriptContext> self(this);
    Modules plugins;
    CAutoLock callLock(&m_callLock);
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
        const INT answer = plugin->Call(caller, function, arguments, count, &written);
        if (answer != 0 && result != nullptr && written != nullptr) {
            SysFreeString(*result);
            *result = written;
            written = nullptr;
        }
        SysFreeString(written);
        if (answer != 0) {
            return answer;
        }
    }
    return 0;
}

namespace haldor::plugins_testing {

CCritSec& CallLockOf(CGlobalScriptContext& context) {
    return context.m_callLock;
}

}  // namespace haldor::plugins_testing

HRESULT CreateGlobalScriptContext(CGlobalScriptContext** slot) {
    return CreateMemberObject<CGlobalScriptContext>(slot);
}
