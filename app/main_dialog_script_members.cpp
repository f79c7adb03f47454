// Script plug-ins, the eye tracker and the host context of the dialog.
#include "app/main_dialog.h"
#include "app/script_dll_property_bag.h"
#include "htmlui/control_html_dlg.h"
#include "platform/module/executable_folder.h"

namespace {

// A built-in context for the library `fileName` in the executable's folder, given the bag, with
// its plug-ins loaded; none when it cannot be made.
ComPtr<CGlobalScriptContext> MakeBuiltInScriptContext(const CString& executableFolder,
                                                      const WCHAR* fileName, BOOL signerNameCheck,
                                                      IZorvicScriptDllPropertyBag* bag) {
    ComPtr<CGlobalScriptContext> context;
    if (FAILED(CreateGlobalScriptContext(context.GetAddressOf()))) {
        return nullptr;
    }
    context->SetPropertyBag(bag);
    context->SetSignerNameCheck(signerNameCheck);
    CString path;
    path.Format(u"%s\\%s", executableFolder, fileName);
    context->SetLibraryList(path);
    context->LoadPlugins();
    return context;
}

}  // namespace

void CHaldorDlg::CreateScriptMembers(IZorvicScriptDllPropertyBag* scriptPropertyBag) {
    if (SUCCEEDED(CreateTobiiCB(m_tobiiCallback.GetAddressOf()))) {
        m_tobiiCallback->SetOwner(this);
    }
    m_scriptPropertyBag = scriptPropertyBag;
    const CString executableFolder(GetExecutableFolder());
    m_builtInScriptContext = MakeBuiltInScriptContext(executableFolder, u"ZorvicScriptPlugin.dll",
                                                      TRUE, m_scriptPropertyBag.Get());
    m_internalScriptContext = MakeBuiltInScriptContext(
        executableFolder, u"ZorvicScriptPluginInternal.dll", FALSE, m_scriptPropertyBag.Get());
}

ComPtr<CGlobalScriptContext> CHaldorDlg::FindScriptDllContext(const WCHAR* name, BOOL create) {
    ComPtr<CGlobalScriptContext> context;
    if (name == nullptr || name[0] == u'\0') {
        context = create != 0 ? m_internalScriptContext : m_builtInScriptContext;
    } else {
        CAutoLock lock(&m_scriptLock);
        const auto found = m_globalScripts.find(CString(name));
        if (found != m_globalScripts.end()) {
            context = found->second;
        } else if (create != 0 && SUCCEEDED(CreateGlobalScriptContext(context.GetAddressOf()))) {
            context->SetPropertyBag(m_scriptPropertyBag.Get());
            // The script's window carries its name; the window itself is made by
            // SetupScriptWindow.
            context->ScriptWindow().m_groupName = name;
            m_globalScripts.emplace(CString(name), context);
        }
    }
    if (context != nullptr) {
        ApplyPluginPolicy(*context);
    }
    return context;
}

void CHaldorDlg::SetHostContext(IZorvicHostContext* context) {
    // The program's own context over the shell page is also where the notification queue's page
    // calls go; another context (an automation client's) has no page for them.
    ShellPageHost* page = nullptr;
    ComPtr<IZorvicHostContextCompletion> own;
    if (context != nullptr &&
        SUCCEEDED(context->QueryInterface(uuidof<IZorvicHostContextCompletion>(),
                                          reinterpret_cast<void**>(own.GetAddressOf())))) {
        page = own->ShellPage();
    }
    // The queue lets go of the old page before the context that holds it goes; its page lock is
    // never taken with the host context lock.
    m_appEventQueue.SetPageHost(page);
    CAutoLock lock(&m_hostContextLock);
    m_hostContext = context;
}

ComPtr<IZorvicHostContext> CHaldorDlg::GetHostContext() {
    CAutoLock lock(&m_hostContextLock);
    return m_hostContext;
}

void CHaldorDlg::ReleaseHostContext() noexcept {
    m_appEventQueue.SetPageHost(nullptr);
    CAutoLock lock(&m_hostContextLock);
    m_hostContext = nullptr;
}

void CHaldorDlg::ReleaseScriptContexts() noexcept {
    // A plug-in may hold the eye-tracker callback past the dialog; from now on its reports
    // reach nothing.
    if (m_tobiiCallback) {
        m_tobiiCallback->SetOwner(nullptr);
    }
    // The contexts go outside the script lock: their destructors unload plug-ins, whose last
    // calls may come back into the dialog.
    std::map<CString, ComPtr<CGlobalScriptContext>> globalScripts;
    {
        CAutoLock lock(&m_scriptLock);
        globalScripts.swap(m_globalScripts);
    }
    globalScripts.clear();
    m_builtInScriptContext = nullptr;
    m_internalScriptContext = nullptr;
}
