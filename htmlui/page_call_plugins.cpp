// The script plug-ins a page calls. Plug-in code runs with the host's full powers, so a page
// reaches it only at the level the host's own plug-in calls need (255), or with its script's
// grant; "CallDllEx" and "LoadDll" from a script always need the grant.
#include <vector>

#include "app/main_dialog.h"
#include "control/plugins/global_script_context.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/script_dll_ctx.h"
#include "htmlui/script_dll_ctx_frame.h"

namespace {

constexpr UINT kPluginCallLevel = 255;
constexpr const WCHAR* kGrantRequestEvent = u"OnDllGrantRequestForScript";

// The plug-in context of the dialog's script: E_FAIL for a dialog of no script, or a script
// without a context.
HRESULT FindScriptContext(PageCall& call, CHaldorDlg& mainDialog,
                          ComPtr<CGlobalScriptContext>& context) {
    const CString& group = call.dialog.m_groupName;
    if (group.IsEmpty()) {
        return E_FAIL;
    }
    context = mainDialog.FindScriptDllContext(group.GetString(), FALSE);
    return context != nullptr ? S_OK : E_FAIL;
}

// S_OK when the script holds its grant (or every script is granted), S_FALSE when not, else
// why it cannot be told.
HRESULT ScriptGrant(CHaldorDlg& mainDialog, CGlobalScriptContext& context) {
    return mainDialog.m_settings.m_pluginGrantAll != 0 ? S_OK : mainDialog.CheckDllGrant(context);
}

// The grant's outcome as the call's status: a missing grant asks the host for it.
HRESULT RequireGrant(PageCall& call, CHaldorDlg& mainDialog, CGlobalScriptContext& context) {
    const HRESULT granted = ScriptGrant(mainDialog, context);
    if (granted == S_FALSE) {
        mainDialog.m_appEventQueue.PostAppOnEvent(kGrantRequestEvent,
                                                  call.dialog.m_groupName.GetString(), nullptr);
        return E_ACCESSDENIED;
    }
    return FAILED(granted) ? granted : S_OK;
}

// A function name, then only texts or empty arguments (passed on as null texts).
bool TakePluginArguments(const PageCall& call, std::vector<BSTR>& arguments) {
    std::vector<const WCHAR*> texts;
    if (call.Text(0) == nullptr || !TakeTextArguments(call, texts)) {
        return false;
    }
    for (const WCHAR* text : texts) {
        arguments.push_back(const_cast<BSTR>(text));
    }
    return true;
}

HRESULT CallPlugins(PageCall& call, bool extended) {
    std::vector<BSTR> arguments;
    if (!TakePluginArguments(call, arguments)) {
        return S_FALSE;
    }
    CHaldorDlg* mainDialog = call.dialog.m_mainDialog;
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    ComPtr<CGlobalScriptContext> script;
    const bool inScript = !call.dialog.m_groupName.IsEmpty();
    if ((extended && inScript) || call.TrustLevel() < kPluginCallLevel) {
        if (const HRESULT hr = FindScriptContext(call, *mainDialog, script); FAILED(hr)) {
            return extended ? hr : E_ACCESSDENIED;
        }
        if (const HRESULT hr = RequireGrant(call, *mainDialog, *script); FAILED(hr)) {
            return hr;
        }
    }
    // The plug-in answers exactly the frame that called it.
    ComPtr<CZorvicScriptDllCtx2> caller = new CZorvicScriptDllCtx2();
    caller->SetTarget(call.dialog.CurrentScriptContext().Get(), call.FrameName().GetString());

    const ComPtr<CGlobalScriptContext> first =
        mainDialog->FindScriptDllContext(nullptr, extended ? TRUE : FALSE);
    if (first != nullptr && OfferPluginCall(call, *first, caller.Get(), arguments)) {
        return S_OK;
    }
    if (extended && script != nullptr &&
        LoadAndOfferPluginCall(call, *script, script->TakePendingLibraryList(), caller.Get(),
                               arguments)) {
        return S_OK;
    }
    return S_FALSE;
}

}  // namespace

bool OfferPluginCall(const PageCallValues& call, CGlobalScriptContext& context,
                     IZorvicScriptDllContext* caller, std::vector<BSTR>& arguments) {
    BSTR result = nullptr;
    const INT answer = context.CallPlugins(caller, const_cast<BSTR>(call.Text(0)),
                                           arguments.empty() ? nullptr : arguments.data(),
                                           static_cast<UINT>(arguments.size()), &result);
    if (answer != 0) {
        call.SetText(result);
    }
    SysFreeString(result);
    return answer != 0;
}

bool LoadAndOfferPluginCall(const PageCallValues& call, CGlobalScriptContext& context,
                            const CString& pending, IZorvicScriptDllContext* caller,
                            std::vector<BSTR>& arguments) {
    if (!pending.IsEmpty()) {
        context.SetLibraryList(pending);
        context.LoadPlugins();
    }
    return OfferPluginCall(call, context, caller, arguments);
}

HRESULT CallDll(PageCall& call) {
    return CallPlugins(call, false);
}

HRESULT CallDllEx(PageCall& call) {
    return CallPlugins(call, true);
}

HRESULT CheckDllGrant(PageCall& call) {
    CHaldorDlg* mainDialog = call.dialog.m_mainDialog;
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    ComPtr<CGlobalScriptContext> script;
    if (const HRESULT hr = FindScriptContext(call, *mainDialog, script); FAILED(hr)) {
        return hr;
    }
    call.SetText(ScriptGrant(*mainDialog, *script) == S_OK ? u"1" : u"0");
    return S_OK;
}

HRESULT LoadDll(PageCall& call) {
    if (!call.HasTexts(1)) {
        return S_FALSE;
    }
    CHaldorDlg* mainDialog = call.dialog.m_mainDialog;
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    ComPtr<CGlobalScriptContext> script;
    if (const HRESULT hr = FindScriptContext(call, *mainDialog, script); FAILED(hr)) {
        return hr;
    }
    script->TakePendingLibraryList();
    const CString list(call.Text(0));
    const HRESULT granted = RequireGrant(call, *mainDialog, *script);
    if (granted == E_ACCESSDENIED) {
        script->SetPendingLibraryList(list);
    }
    if (FAILED(granted)) {
        return granted;
    }
    script->SetLibraryList(list);
    script->LoadPlugins();
    call.SetBoolean(true);
    return S_OK;
}

HRESULT GetDllVersion(PageCall& call) {
    if (!call.HasTexts(1)) {
        return S_FALSE;
    }
    CHaldorDlg* mainDialog = call.dialog.m_mainDialog;
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    CString version;
    mainDialog->GetDllVersion(&version, CString(call.Text(0)));
    call.SetText(version.GetString());
    return S_OK;
}
