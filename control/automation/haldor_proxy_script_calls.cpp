#include "app/host_context.h"
#include "app/main_dialog.h"
#include "control/automation/haldor_proxy.h"
#include "control/automation/script_context_proxies.h"
#include "control/automation/text_array_arguments.h"
#include "control/plugins/global_script_context.h"
#include "htmlui/script_dll_context.h"

namespace {

// The context plug-ins answer the client through: a program context the client hands back as it
// got it, a proxy over the client's own callback object, or none.
HRESULT CallerContext(IUnknown* given, ComPtr<IZorvicScriptDllContext>* caller) {
    if (given == nullptr ||
        SUCCEEDED(given->QueryInterface(uuidof<IZorvicScriptDllContext>(),
                                        reinterpret_cast<void**>(caller->GetAddressOf())))) {
        return S_OK;
    }
    ComPtr<IHaldorScriptDllContext> client;
    if (FAILED(given->QueryInterface(uuidof<IHaldorScriptDllContext>(),
                                     reinterpret_cast<void**>(client.GetAddressOf())))) {
        return S_OK;
    }
    return CreateHaldorScriptDllCtxProxy(client.Get(), caller->GetAddressOf());
}

}  // namespace

HRESULT CHaldorProxy::CallScriptDll(BSTR ScriptId, VARIANT_BOOL ScriptEx, IUnknown* pCtx, BSTR func,
                                    SAFEARRAY* Params, BSTR* Ret) {
    CHaldorDlg* dialog = Dialog();
    if (dialog == nullptr) {
        return E_UNEXPECTED;
    }
    if (Ret == nullptr) {
        return E_POINTER;  // a handling plug-in writes its answer there
    }
    *Ret = nullptr;
    // A given id only names a context, so an empty one gives the built-in context; without an
    // id ScriptEx chooses between the built-in and the internal one.
    const ComPtr<CGlobalScriptContext> context =
        ScriptId != nullptr ? dialog->FindScriptDllContext(ScriptId, FALSE)
                            : dialog->FindScriptDllContext(nullptr, ScriptEx != 0);
    if (!context) {
        return E_INVALIDARG;
    }
    TextArrayView arguments;
    HRESULT hr = arguments.Open(Params);
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IZorvicScriptDllContext> caller;
    hr = CallerContext(pCtx, &caller);
    if (FAILED(hr)) {
        return hr;
    }
    const INT handled =
        context->CallPlugins(caller.Get(), func, arguments.Elements(), arguments.Count(), Ret);
    return handled != 0 ? S_OK : RPC_E_INVALIDMETHOD;
}

HRESULT CHaldorProxy::get_HostContext(IHaldorHostContext** pVal) {
    if (pVal == nullptr) {
        return E_POINTER;
    }
    *pVal = ComPtr<IHaldorHostContext>(m_hostContext).Detach();
    return S_OK;
}

HRESULT CHaldorProxy::put_HostContext(IHaldorHostContext* value) {
    m_hostContext = value;
    CHaldorDlg* dialog = Dialog();
    if (dialog == nullptr) {
        return S_OK;  // a dialog built later gets its proxy when it is built
    }
    ComPtr<IZorvicHostContext> proxy;
    if (value != nullptr) {
        const HRESULT hr = CreateHostContextProxy(value, proxy.GetAddressOf());
        if (FAILED(hr)) {
            return hr;
        }
    }
    dialog->SetHostContext(proxy.Get());
    return S_OK;
}
