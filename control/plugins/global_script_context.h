// A script plug-in context: the set of plug-in libraries one caller loads, with what they are
// given (the property bag) and how they are checked (the signature policy). The dialog holds two
// built-in contexts and one per global script; a global script's page runs in the context's own
// HTML dialog.
//
// Plug-ins run with the program's full rights, so the only gates are the signature policy here,
// the script's grant and the policy keys that set both.
#pragma once

#include <map>
#include <memory>

#include "control/plugins/script_plugin_module.h"
#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/bstr.h"
#include "platform/text/cstring.h"

class CControlHtmlDlg;
struct IZorvicScriptDllContext;
struct IZorvicScriptDllPropertyBag;

class CGlobalScriptContext : public ComObject<IUnknown> {
public:
    CGlobalScriptContext();
    // Unloads every plug-in (LoadPlugins over an empty list) before the window and the bag go.
    ~CGlobalScriptContext() override;

    // The bag each plug-in's initialisation is given, held with a reference; null lets go.
    void SetPropertyBag(IZorvicScriptDllPropertyBag* bag);
    ComPtr<IZorvicScriptDllPropertyBag> PropertyBag() const;

    // Comma-separated library paths, relative ones against the plug-in folder. Takes effect
    // through LoadPlugins.
    void SetLibraryList(const CString& list) { m_libraryList = list; }
    const CString& LibraryList() const { return m_libraryList; }

    // When set, a signed library must also be signed by the maker's own certificate.
    void SetSignerNameCheck(BOOL check) { m_signerNameCheck = check; }
    BOOL SignerNameCheck() const { return m_signerNameCheck; }

    // The dialog's signature policy and plug-in folder, copied in on every lookup of the
    // context; they apply to the libraries the next LoadPlugins loads. Under the table lock.
    void SetLoadPolicy(BOOL allowUnsigned, const CString& pluginFolder);
    BOOL AllowUnsigned();
    CString PluginFolder();

    // Brings the loaded libraries in line with the library list: libraries it names that are
    // not loaded yet are checked, loaded and initialised (relative paths below the plug-in
    // folder; one library named twice, in any letter case, is loaded once); those it no longer
    // names are let go, and destroyed when no other context has them. A library that fails is
    // left out silently. Always S_OK.
    HRESULT LoadPlugins();
    // The libraries loaded for this context.
    size_t LoadedModuleCount();

    // Offers a call to the context's plug-ins in the order of their upper-cased paths until one
    // handles it: the handling plug-in's non-zero answer, or 0 when none handles it.
    // `arguments` (null when `count` is 0) and `function` are passed on as they are; the
    // handling plug-in's result, when it wrote one, replaces `*result` (the old text freed), and
    // the caller frees it. Each plug-in writes into a slot of its own: one that answers 0 cannot
    // touch `*result`, and what it wrote is freed. `caller` (may
    // be null) is the context plug-ins answer through.
    //
    // No lock is held while a plug-in runs: a plug-in may call back into the host, this context
    // included, on its own thread or another, and a reload meanwhile unloads a dropped library
    // only once its call has returned. Virtual so that a test context can stand for loaded
    // plug-ins.
    virtual INT CallPlugins(IZorvicScriptDllContext* caller, BSTR function, BSTR* arguments,
                            UINT count, BSTR* result);

    // The hidden window a global script's page runs in; not a window until the script is set up.
    CControlHtmlDlg& ScriptWindow() { return *m_scriptWindow; }

    // The script's page: a page name, an address, or "html:" and the name of an HTML content
    // entry. Under the text lock: a property write may change it while the window loads it.
    void SetConfiguration(const CString& text);
    CString Configuration();

    // The grant token last stored for the script (empty for none). Under the text lock.
    void SetGrant(const CString& token);
    CString Grant();
    // The grant token of the configuration (dll_grant_token.h): E_UNEXPECTED without one.
    HRESULT MakeGrantToken(CString* token);
    // S_OK when the stored grant is the configuration's token, S_FALSE when not (compared
    // exactly, so a token written in upper case never matches); E_UNEXPECTED without a
    // configuration.
    HRESULT CheckGrant();

private:
    struct ModuleRecord {
        std::shared_ptr<haldor::plugins::ScriptPluginModule> module;
        BOOL inUse = 0;  // named by the library list at the last LoadPlugins
    };

    CCritSec m_textLock;
    CString m_configuration;  // under the text lock
    CString m_grant;          // under the text lock
    CString m_libraryList;
    BOOL m_signerNameCheck = 0;
    BOOL m_allowUnsigned = 0;  // under the table lock
    CString m_pluginFolder;    // under the table lock
    ComPtr<IZorvicScriptDllPropertyBag> m_propertyBag;
    // Guards the module table and every call into the plug-ins, which may come from any thread.
    CCritSec m_tableLock;
    // Keyed by the upper-cased resolved path, so one library is loaded once per context.
    std::map<CString, ModuleRecord> m_modules;  // under the table lock
    std::unique_ptr<CControlHtmlDlg> m_scriptWindow;
};

// Puts a new, empty context into `*slot` in place of what it held (app/member_factory.h).
HRESULT CreateGlobalScriptContext(CGlobalScriptContext** slot);
