// The shell page's host functions that pages call and answer, and the pages' subscriptions to
// the main dialog's events.
#include <vector>

#include "app/main_dialog.h"
#include "htmlui/call_host_context.h"
#include "htmlui/page_call_functions.h"
#include "htmlui/page_call_id.h"
#include "htmlui/script_dll_ctx.h"
#include "htmlui/script_dll_ctx_callback.h"
#include "platform/text/bstr.h"

namespace {

HRESULT CompleteHostCall(PageCall& call, const WCHAR* answerFunction) {
    const VARIANT* id = call.Argument(0);
    if (id == nullptr || id->vt != VT_I4) {
        return E_INVALIDARG;
    }
    std::vector<const WCHAR*> texts;
    if (!TakeTextArguments(call, texts)) {
        return S_FALSE;
    }
    const ComPtr<IZorvicHostContext> host = call.dialog.GetHostContext();
    if (host == nullptr) {
        call.SetInteger(E_FAIL);
        return S_OK;
    }
    call.SetInteger(CZorvicScriptDllCtx::CompleteCall(host.Get(), id->lVal, answerFunction,
                                                      texts.empty() ? nullptr : texts.data(),
                                                      static_cast<UINT>(texts.size())));
    return S_OK;
}

// Registers or removes the calling frame of the page for the events named by the first text,
// or, without one, for every event and the meter updates. A registration past the registry's
// bounds is refused whole, with its status.
HRESULT ChangeSubscriptions(PageCall& call, bool subscribe) {
    CHaldorDlg* mainDialog = call.dialog.m_mainDialog;
    if (mainDialog == nullptr) {
        return E_UNEXPECTED;
    }
    const ComPtr<CZorvicScriptDllCtx> sink = call.dialog.CurrentScriptContext();
    if (sink != nullptr) {
        // The empty name and "meters-update" as one list, so both are registered or neither.
        const WCHAR* events = call.Text(0) != nullptr ? call.Text(0) : u",meters-update";
        BSTR frame = SysAllocString(call.FrameName().GetString());
        HRESULT hr = S_OK;
        if (subscribe) {
            hr = mainDialog->m_eventHandlers.AddHandler(sink.Get(), frame, events);
        } else {
            mainDialog->m_eventHandlers.RemoveHandler(sink.Get(), frame, events);
        }
        SysFreeString(frame);
        if (FAILED(hr)) {
            return hr;
        }
    }
    call.SetBoolean(true);
    return S_OK;
}

}  // namespace

bool TakeTextArguments(const PageCallValues& call, std::vector<const WCHAR*>& texts) {
    for (LONG index = 1; index < call.Count(); ++index) {
        const VARIANT& argument = *call.Argument(index);
        if (argument.vt != VT_BSTR && argument.vt != VT_EMPTY) {
            return false;
        }
        texts.push_back(argument.vt == VT_BSTR ? argument.bstrVal : nullptr);
    }
    return true;
}

void ForwardHostFunctionCall(const PageCallValues& call, CHaldorDlg& mainDialog,
                             CZorvicScriptDllCtx* target, const CString& frame, INT callId,
                             const std::vector<const WCHAR*>& texts) {
    ComPtr<CZorvicScriptDllCtxCB> callback = new CZorvicScriptDllCtxCB();
    callback->SetTarget(target, frame.GetString(), callId);
    const HRESULT hr =
        CallHostContext(mainDialog, call.Text(0), texts.empty() ? nullptr : texts.data(),
                        static_cast<UINT>(texts.size()), callback.Get());
    if (SUCCEEDED(hr)) {
        call.SetInteger(callId);
    } else {
        call.SetNull();
    }
}

HRESULT TakeHostFunctionArguments(const PageCallValues& call, std::vector<const WCHAR*>& texts) {
    const VARIANT* function = call.Argument(0);
    if (function == nullptr || function->vt != VT_BSTR) {
        return E_INVALIDARG;
    }
    return TakeTextArguments(call, texts) ? S_OK : S_FALSE;
}

HRESULT CallHostFunction(PageCall& call) {
    std::vector<const WCHAR*> texts;
    if (const HRESULT hr = TakeHostFunctionArguments(call, texts); hr != S_OK) {
        return hr;
    }
    CHaldorDlg* mainDialog = call.dialog.m_mainDialog;
    if (mainDialog == nullptr) {
        call.SetNull();
        return S_OK;
    }
    ForwardHostFunctionCall(call, *mainDialog, call.dialog.CurrentScriptContext().Get(),
                            call.FrameName(), NextPageCallId(), texts);
    return S_OK;
}

HRESULT ResultHostCallback(PageCall& call) {
    return CompleteHostCall(call, u"OnAsyncCallback");
}

HRESULT ErrorHostCallback(PageCall& call) {
    return CompleteHostCall(call, u"OnAsyncCallError");
}

HRESULT AppSubscribeEvents(PageCall& call) {
    return ChangeSubscriptions(call, true);
}

HRESULT AppUnsubscribeEvents(PageCall& call) {
    return ChangeSubscriptions(call, false);
}
