// A script plug-in context: the set of plug-in libraries one caller loads, with what they are
// given (the property bag) and how they are checked (the signature policy). The dialog holds two
// built-in contexts and one per global script; a global script's page runs in the context's own
// HTML dialog.
//
// Plug-ins run with the program's full rights, so the only gates are the signature policy here,
// the script's grant and the policy keys that set both.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "control/plugins/plugin_call_gate.h"
#include "control/plugins/script_plugin_module.h"
#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/bstr.h"
#include "platform/text/cstring.h"

class CControlHtmlDlg;
class CGlobalScriptContext;
struct IZorvicScriptDllContext;
struct IZorvicScriptDllPropertyBag;

namespace haldor::plugins_testing {
std::size_t CallersWaitingFor(CGlobalScriptContext& context);  // global_script_context_testing.h
}

// The context's locks nest in this order: the call gate, then the table lock, then the text lock.
// No plug-in code runs under the table lock, nor under the process-wide module lock
// (plugin_module_uses.h): initialisations and destructions may wait for threads that use this
// context or others. LoadPlugins and CallPlugins let go of plug-in libraries, and of the reference
// they hold on the context meanwhile, only once they have left the locks they took: what either
// destroys may call back into the host.
class CGlobalScriptContext : public ComObject<IUnknown> {
public:
    CGlobalScriptContext();
    // Unloads every plug-in (a reload over an empty list) before the window and the bag go.
    ~CGlobalScriptContext() override;

    // The bag each plug-in's initialisation is given, held with a reference; null lets go.
    // Under the table lock.
    void SetPropertyBag(IZorvicScriptDllPropertyBag* bag);
    ComPtr<IZorvicScriptDllPropertyBag> PropertyBag() const;

    // Comma-separated library paths, relative ones against the plug-in folder. Takes effect
    // through LoadPlugins. Under the text lock, so a reload running on another thread reads
    // either the old list or the new one.
    void SetLibraryList(const CString& list);
    CString LibraryList() const;
    // A library list a page asked for before the script had its grant: it waits here until the
    // grant is there. Under the text lock; taking it leaves it empty.
    void SetPendingLibraryList(const CString& list);
    CString TakePendingLibraryList();

    // When set, a signed library must also be signed by the maker's own certificate. Under the
    // table lock, with the rest of the load policy.
    void SetSignerNameCheck(BOOL check);
    BOOL SignerNameCheck() const;

    // The dialog's signature policy and plug-in folder, copied in on every lookup of the
    // context; they apply to the libraries the next LoadPlugins loads. Under the table lock.
    void SetLoadPolicy(BOOL allowUnsigned, const CString& pluginFolder);
    BOOL AllowUnsigned() const;
    CString PluginFolder() const;

    // Brings the loaded libraries in line with the library list: libraries it names that are
    // not loaded yet are checked, loaded and initialised (relative paths below the plug-in
    // folder; one library named twice, in any letter case, is loaded once); those it no longer
    // names are let go, and destroyed when no other context has them. A library that fails is
    // left out silently, and is not tried again within the same call however often the list
    // names it. Always S_OK.
    //
    // A reload waits for a running call from another thread (through the call gate), then works
    // out under the table lock what to load and drop, loads and initialises the new libraries
    // with no lock of the context held (an initialisation may call this context, or wait for a
    // thread that does), and puts them in the table. A reload on the thread of a running call (a
    // plug-in calling back into the host) enters again, and unloads a library it drops only once
    // that library's call has returned. A reload asked for while one runs (on the same thread, a
    // plug-in's initialisation calling back into the host, or on another) is done by the running
    // one once it has finished its pass, with the list as it is then.
    HRESULT LoadPlugins();
    // The libraries loaded for this context.
    size_t LoadedModuleCount() const;

    // Offers a call to the context's plug-ins in the order of their upper-cased paths until one
    // handles it: the handling plug-in's non-zero answer, or 0 when none handles it.
    // `arguments` (null when `count` is 0) and `function` are passed on as they are; the
    // handling plug-in's result, when it wrote one, replaces `*result` (the old text freed), and
    // the caller frees it. Each plug-in writes into a slot of its own: one that answers 0 cannot
    // touch `*result`, and what it wrote is freed, as is a handling plug-in's result when
    // `result` is null. `caller` (may be null) is the context plug-ins answer through.
    //
    // One call at a time: the walk runs inside the context's call gate (plugin_call_gate.h), which
    // plug-ins rely on. A plug-in that calls back into this context on its own thread enters
    // again. A call that would have to wait for a thread that itself waits for a context this
    // thread is inside (two contexts calling each other from two threads) answers 0 at once
    // instead of dead-locking. Virtual so that a test context can stand for loaded plug-ins.
    virtual INT CallPlugins(IZorvicScriptDllContext* caller, BSTR function, BSTR* arguments,
                            UINT count, BSTR* result);

    // The hidden window a global script's page runs in; not a window until the script is set up.
    CControlHtmlDlg& ScriptWindow() { return *m_scriptWindow; }

    // The script's page: a page name, an address, or "html:" and the name of an HTML content
    // entry. Under the text lock: a property write may change it while the window loads it.
    void SetConfiguration(const CString& text);
    CString Configuration() const;

    // The grant token last stored for the script (empty for none). Under the text lock.
    void SetGrant(const CString& token);
    CString Grant() const;
    // The grant token of the configuration (dll_grant_token.h): E_UNEXPECTED without one.
    HRESULT MakeGrantToken(CString* token);
    // S_OK when the stored grant is the configuration's token, S_FALSE when not (compared
    // exactly, so a token written in upper case never matches); E_UNEXPECTED without a
    // configuration.
    HRESULT CheckGrant();

private:
    friend std::size_t haldor::plugins_testing::CallersWaitingFor(CGlobalScriptContext& context);

    struct ModuleRecord {
        std::shared_ptr<haldor::plugins::ScriptPluginModule> module;
        BOOL inUse = 0;  // named by the library list at the last pass
    };
    using Modules = std::vector<std::shared_ptr<haldor::plugins::ScriptPluginModule>>;
    // What one pass loads: the libraries (table key, resolved path), as the policy and with the
    // bag of the moment the pass began.
    struct PendingLoads {
        std::vector<std::pair<CString, CString>> libraries;
        haldor::plugins::PluginLoadPolicy policy;
        ComPtr<IZorvicScriptDllPropertyBag> bag;
    };

    // LoadPlugins without the reference it holds on the context, for the destructor.
    void Reload();
    // Under the table lock: marks the loaded libraries the list names, moves the others to
    // `dropped` (for the caller to release once every lock is left) and answers the listed ones
    // still to load, each once, leaving out those that failed in an earlier pass.
    PendingLoads PlanListedLibraries(const std::set<CString>& failed, Modules& dropped);

    // Guards the texts; nothing is called while it is held but the digest.
    mutable CCritSec m_textLock;
    CString m_configuration;       // under the text lock
    CString m_grant;               // under the text lock
    CString m_libraryList;         // under the text lock
    CString m_pendingLibraryList;  // under the text lock
    // Serialises the calls into the plug-ins: one context serves one call at a time.
    PluginCallGate m_calls;
    // Guards the load policy, the bag, the module table and the reload state.
    mutable CCritSec m_tableLock;
    BOOL m_signerNameCheck = 0;                         // under the table lock
    BOOL m_allowUnsigned = 0;                           // under the table lock
    CString m_pluginFolder;                             // under the table lock
    ComPtr<IZorvicScriptDllPropertyBag> m_propertyBag;  // under the table lock
    // Keyed by the upper-cased resolved path, so one library is loaded once per context.
    std::map<CString, ModuleRecord> m_modules;  // under the table lock
    bool m_loading = false;                     // under the table lock
    bool m_reloadAsked = false;                 // under the table lock
    std::unique_ptr<CControlHtmlDlg> m_scriptWindow;
};

// Puts a new, empty context into `*slot` in place of what it held (app/member_factory.h).
HRESULT CreateGlobalScriptContext(CGlobalScriptContext** slot);
