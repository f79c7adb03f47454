// The dialog's script plug-in host operations: policy, free contexts, calls to the built-in
// plug-ins, grants and library versions.
#include "app/main_dialog.h"
#include "control/plugins/plugin_version.h"
#include "htmlui/control_html_dlg.h"

void CHaldorDlg::ApplyPluginPolicy(CGlobalScriptContext& context) {
    BOOL allowUnsigned = 0;
    CString folder;
    {
        CAutoLock lock(&m_scriptLock);
        allowUnsigned = m_allowUnsignedPlugins;
        folder = m_pluginFolder;
    }
    context.SetLoadPolicy(allowUnsigned, folder);
}

ComPtr<CGlobalScriptContext> CHaldorDlg::CreateCustomDllContext() {
    ComPtr<CGlobalScriptContext> context;
    if (FAILED(CreateGlobalScriptContext(context.GetAddressOf())) || context == nullptr) {
        return nullptr;
    }
    context->SetPropertyBag(m_scriptPropertyBag.Get());
    context->ScriptWindow().m_groupName = u"CustomDll";
    return context;
}

INT CHaldorDlg::CallScriptPluginFunction(IZorvicScriptDllContext* caller, BSTR function,
                                         BSTR* arguments, UINT count, BSTR* result,
                                         BOOL tryInternal) {
    INT answer = 0;
    if (const ComPtr<CGlobalScriptContext> builtIn = FindScriptDllContext(nullptr, FALSE)) {
        answer = builtIn->CallPlugins(caller, function, arguments, count, result);
    }
    if (answer == 0 && tryInternal != 0) {
        if (const ComPtr<CGlobalScriptContext> internal = FindScriptDllContext(nullptr, TRUE)) {
            answer = internal->CallPlugins(caller, function, arguments, count, result);
        }
    }
    return answer;
}

HRESULT CHaldorDlg::CheckDllGrant(CGlobalScriptContext& context) {
    return context.CheckGrant();
}

BOOL CHaldorDlg::GetDllVersion(CString* text, const CString& library) {
    CString folder;
    {
        CAutoLock lock(&m_scriptLock);
        folder = m_pluginFolder;
    }
    return GetScriptPluginVersion(library, folder, text);
}
