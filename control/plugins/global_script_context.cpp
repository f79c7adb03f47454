#include "control/plugins/global_script_context.h"

#include <memory>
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
    // Declared first, so the libraries let go are unloaded after every lock is left: their
    // destroy export may call back into the host, and may wait for a thread that uses this
    // context.
    Modules dropped;
    {
        // A running call finishes first (unless waiting for it would never end).
        PluginCallGateEntry calls(m_calls);
        CAutoLock lock(&m_tableLock);
        if (m_loading) {
            // Another pass runs (on this thread: a plug-in's initialisation asked for a reload;
            // or on another): it passes again with the list as it is then.
            m_reloadAsked = true;
            return;
        }
        m_loading = true;
    }
    // Kept across the passes of this call, so that a library whose failing initialisation asks
    // for a reload is not tried again and again.
    std::set<CString> failed;
    for (;;) {
        PendingLoads pending;
        {
            CAutoLock lock(&m_tableLock);
            m_reloadAsked = false;
            pending = PlanListedLibraries(failed, dropped);
        }
        // The libraries load and initialise with no lock of the context held: an initialisation
        // may wait for a thread that calls or looks up this context.
        std::vector<std::pair<CString, std::shared_ptr<ScriptPluginModule>>> loaded;
        for (const auto& [key, path] : pending.libraries) {
            std::shared_ptr<ScriptPluginModule> module =
                LoadScriptPluginDll(path, pending.policy, pending.bag.Get());
            if (module == nullptr) {
                failed.insert(key);
            } else {
                loaded.emplace_back(key, std::move(module));
            }
        }
        CAutoLock lock(&m_tableLock);
        for (auto& [key, module] : loaded) {
            m_modules.emplace(key, ModuleRecord{std::move(module), 1});
        }
        if (!m_reloadAsked) {
            m_loading = false;
            return;
        }
    }
}

CGlobalScriptContext::PendingLoads CGlobalScriptContext::PlanListedLibraries(
    const std::set<CString>& failed, Modules& dropped) {
    PendingLoads pending{{}, PluginLoadPolicy{m_allowUnsigned, m_signerNameCheck}, m_propertyBag};
    for (auto& [key, record] : m_modules) {
        record.inUse = 0;
    }
    const CString list = LibraryList();
    std::set<CString> planned;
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
        if (failed.contains(key) || !planned.insert(key).second) {
            continue;
        }
        pending.libraries.emplace_back(std::move(key), path);
    }
    for (auto record = m_modules.begin(); record != m_modules.end();) {
        if (record->second.inUse == 0) {
            dropped.push_back(std::move(record->second.module));
            record = m_modules.erase(record);
        } else {
            ++record;
        }
    }
    return pending;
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
    PluginCallGateEntry calls(m_calls);
    if (!calls.Entered()) {
        // A plug-in of another context calls this one while a thread inside this one waits for
        // that context: waiting here would never end, so nothing handles the call.
        return 0;
    }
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

std::size_t CallersWaitingFor(CGlobalScriptContext& context) {
    return context.m_calls.Waiting();
}

}  // namespace haldor::plugins_testing

HRESULT CreateGlobalScriptContext(CGlobalScriptContext** slot) {
    return CreateMemberObject<CGlobalScriptContext>(slot);
}
