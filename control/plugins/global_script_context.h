// A script plug-in context: the set of plug-in libraries one caller loads, with what they are
// given (the property bag) and how they are checked (the signature policy). The dialog holds two
// built-in contexts and one per global script; a global script's page runs in the context's own
// HTML dialog.
//
// Loading libraries (their signature check, the process-wide use counts, the initialisation and
// call exports) is not here yet: LoadPlugins brings the module table in line with the library
// list as far as unloading goes and loads nothing.
#pragma once

#include <map>
#include <memory>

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

    // S_OK once the loaded modules match the library list; S_FALSE when the list names libraries
    // that were not loaded.
    HRESULT LoadPlugins();
    // The libraries loaded for this context.
    size_t LoadedModuleCount();

    // Offers a call to the context's plug-ins in library order until one handles it: the
    // handling plug-in's non-zero answer, or 0 when none handles it. `arguments` (null when
    // `count` is 0) and `function` are passed on as they are; the handling plug-in may write
    // `*result`, which the caller frees. `caller` (may be null) is the context plug-ins answer
    // through. Virtual so that a test context can stand for loaded plug-ins.
    virtual INT CallPlugins(IZorvicScriptDllContext* caller, BSTR function, BSTR* arguments,
                            UINT count, BSTR* result);

    // The hidden window a global script's page runs in; not a window until the script is set up.
    CControlHtmlDlg& ScriptWindow() { return *m_scriptWindow; }

    // The script's page: a page name, an address, or "html:" and the name of an HTML content
    // entry. Under the text lock: a property write may change it while the window loads it.
    void SetConfiguration(const CString& text);
    CString Configuration();

private:
    // One loaded plug-in library.
    struct ModuleRecord {
        BOOL inUse = 0;  // named by the library list at the last LoadPlugins
    };

    CCritSec m_textLock;
    CString m_configuration;  // under the text lock
    CString m_libraryList;
    BOOL m_signerNameCheck = 0;
    ComPtr<IZorvicScriptDllPropertyBag> m_propertyBag;
    // Guards the module table and every call into the plug-ins, which may come from any thread.
    CCritSec m_tableLock;
    // Keyed by the upper-cased resolved path, so one library is loaded once per context.
    std::map<CString, ModuleRecord> m_modules;  // under the table lock
    std::unique_ptr<CControlHtmlDlg> m_scriptWindow;
};

// Puts a new, empty context into `*slot` in place of what it held (app/member_factory.h).
HRESULT CreateGlobalScriptContext(CGlobalScriptContext** slot);
