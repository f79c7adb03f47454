#include "app/host_context_cef.h"

#include <new>
#include <stdexcept>
#include <utility>

#include "common/util/text_escape.h"
#include "htmlui/browser_script.h"
#include "htmlui/script_call_text.h"
#include "htmlui/script_dll_context.h"
#include "platform/kernel/interlocked.h"
#include "platform/text/cstring.h"

namespace {

// ",'<argument>'" for each argument, escaped for a single-quoted script literal. Throws
// std::invalid_argument for a text too long to escape.
CString ArgumentText(const WCHAR* const* arguments, UINT count) {
    CString text;
    CString escaped;
    for (UINT index = 0; index < count; ++index) {
        EscapeScriptString(escaped, arguments[index]);
        text += u",'";
        text += escaped;
        text += u"'";
    }
    return text;
}

}  // namespace

CZorvicHostContextCef::CZorvicHostContextCef() = default;

CZorvicHostContextCef::~CZorvicHostContextCef() = default;

void CZorvicHostContextCef::SetTarget(ICefBrowser* target) {
    ComPtr<ICefBrowser> previous;
    {
        CAutoLock hold(&m_lock);
        previous = std::exchange(m_target, ComPtr<ICefBrowser>(target));
    }
    // Released outside the lock: a browser's last release may call back.
}

HRESULT CZorvicHostContextCef::Call(const WCHAR* function, const WCHAR* const* arguments,
                                    UINT count, IZorvicScriptDllContext* callback) {
    if (function == nullptr || (arguments == nullptr && count != 0)) {
        return E_POINTER;
    }
    CAutoLock hold(&m_lock);
    // Held for the whole call, so a target set meanwhile does not go away under the run.
    const ComPtr<ICefBrowser> target = m_target;
    if (!target) {
        return E_UNEXPECTED;
    }
    if (!IsScriptIdentifier(function)) {
        return E_INVALIDARG;
    }
    CString argumentText;
    try {
        argumentText = ArgumentText(arguments, count);
    } catch (const std::invalid_argument&) {
        return E_INVALIDARG;
    }
    const INT id = InterlockedIncrement(&m_callCounter);
    CString script;
    script.Format(
        u"try {\n\tvar ret = Host%s(%d%s);\n\tif (!Array.isArray(ret)) ret = [ret];\n"
        u"\twindow.external._resultHostCallback(%d, ...ret);\n} catch(err) {\n"
        u"\twindow.external._errorHostCallback(%d, err.message);\n}\n",
        function, id, argumentText.GetString(), id, id);
    m_pendingCalls.push_back(PendingCall{id, ComPtr<IZorvicScriptDllContext>(callback)});
    return RunScriptInBrowser(target.Get(), script.GetString());
}

bool CZorvicHostContextCef::IsPageReady(const CString&) {
    CAutoLock lock(&m_lock);
    return m_target != nullptr;
}

HRESULT CZorvicHostContextCef::RunScript(const CString& frame, const CString& script) {
    CAutoLock lock(&m_lock);
    return RunScriptInBrowser(m_target.Get(), script.GetString(), frame.GetString());
}

HRESULT CZorvicHostContextCef::TakePendingCall(INT callId, IZorvicScriptDllContext** callback) {
    if (callback == nullptr) {
        return E_POINTER;
    }
    *callback = nullptr;
    std::deque<PendingCall> taken;
    {
        CAutoLock hold(&m_lock);
        auto found = m_pendingCalls.begin();
        while (found != m_pendingCalls.end() && found->id != callId) {
            ++found;
        }
        if (found == m_pendingCalls.end()) {
            return E_INVALIDARG;
        }
        *callback = found->callback.Detach();
        ++found;
        taken.assign(std::make_move_iterator(m_pendingCalls.begin()),
                     std::make_move_iterator(found));
        m_pendingCalls.erase(m_pendingCalls.begin(), found);
    }
    // The overtaken calls' callbacks are released outside the lock, as they may call back.
    return S_OK;
}

HRESULT CreateHostContext(ICefBrowser* target, IZorvicHostContext** context) {
    if (context == nullptr) {
        return E_POINTER;
    }
    ComPtr<CZorvicHostContextCef> made(new (std::nothrow) CZorvicHostContextCef());
    if (!made) {
        return E_OUTOFMEMORY;
    }
    made->SetTarget(target);
    IZorvicHostContext* previous = std::exchange(*context, made.Detach());
    if (previous != nullptr) {
        previous->Release();
    }
    return S_OK;
}
