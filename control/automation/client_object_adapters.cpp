#include "control/automation/client_object_adapters.h"

#include <new>
#include <span>

#include "control/automation/dispatch_arguments.h"
#include "control/automation/haldor_interfaces.h"
#include "platform/automation/passed_descriptor.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/variant.h"
#include "platform/kernel/critical_section.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"

namespace {

// One client object and the interface its calls are made through.
class RemoteMembers {
public:
    RemoteMembers(IDispatch* remote, REFIID iid) : m_remote(remote), m_iid(iid) {}

    // Calls method `slot`; `arguments` are borrowed, last first, and not freed here.
    HRESULT Call(DISPID slot, std::span<VARIANT> arguments, VARIANT* result) const {
        DISPPARAMS parameters{arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
        return m_remote->Invoke(slot, m_iid, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters,
                                result, nullptr, nullptr);
    }

private:
    const ComPtr<IDispatch> m_remote;
    const IID m_iid;
};

// An event of this process on the descriptor the client answered IsValid with; null when the
// answer is anything else.
HANDLE EventOfAnswer(const VARIANT& answer) {
    if (answer.vt != VT_UNKNOWN || answer.punkVal == nullptr) {
        return nullptr;
    }
    ComPtr<IPassedDescriptor> passed;
    if (FAILED(answer.punkVal->QueryInterface(uuidof<IPassedDescriptor>(),
                                              reinterpret_cast<void**>(passed.GetAddressOf())))) {
        return nullptr;
    }
    return CreateEventOnDescriptor(passed->Take());
}

class HostContextAdapter final : public ComObject<IHaldorHostContext> {
public:
    explicit HostContextAdapter(IDispatch* remote)
        : m_members(remote, uuidof<IHaldorHostContext>()) {}

    HRESULT Call(BSTR bstrFunc, SAFEARRAY* Params, IHaldorScriptDllContext* pCallback) override {
        VARIANT arguments[] = {UnknownArgument(pCallback), BstrArrayArgument(Params),
                               BstrArgument(bstrFunc)};
        VARIANT result;
        VariantInit(&result);
        const HRESULT hr = m_members.Call(kSlotHostCall, arguments, &result);
        VariantClear(&result);
        return hr;
    }

private:
    const RemoteMembers m_members;
};

class ScriptDllContextAdapter final : public ComObject<IHaldorScriptDllContext> {
public:
    explicit ScriptDllContextAdapter(IDispatch* remote)
        : m_members(remote, uuidof<IHaldorScriptDllContext>()) {}
    ~ScriptDllContextAdapter() override {
        if (m_breakEvent != nullptr) {
            CloseHandle(m_breakEvent);
        }
    }

    HRESULT Callback(BSTR bstrFunc, SAFEARRAY* Params) override {
        VARIANT arguments[] = {BstrArrayArgument(Params), BstrArgument(bstrFunc)};
        VARIANT result;
        VariantInit(&result);
        const HRESULT hr = m_members.Call(kSlotScriptDllCallback, arguments, &result);
        VariantClear(&result);
        return hr;
    }

    HRESULT IsValid(INT_PTR* pEvBreak) override {
        if (pEvBreak == nullptr) {
            return E_POINTER;
        }
        if (HANDLE kept = BreakEvent()) {
            *pEvBreak = reinterpret_cast<INT_PTR>(kept);
            return S_OK;
        }
        // Asked without the lock: while the client answers, its calls into the program are
        // served on this thread and may ask again.
        VARIANT answer;
        VariantInit(&answer);
        const HRESULT hr = m_members.Call(kSlotScriptDllIsValid, {}, &answer);
        HANDLE made = SUCCEEDED(hr) ? EventOfAnswer(answer) : nullptr;
        VariantClear(&answer);
        if (FAILED(hr)) {
            return hr;
        }
        if (made == nullptr) {
            return E_UNEXPECTED;
        }
        *pEvBreak = reinterpret_cast<INT_PTR>(Keep(made));
        return S_OK;
    }

private:
    HANDLE BreakEvent() {
        CAutoLock lock(&m_breakLock);
        return m_breakEvent;
    }
    // The first event made is the one kept; a later one (from a nested ask) goes again.
    HANDLE Keep(HANDLE made) {
        CAutoLock lock(&m_breakLock);
        if (m_breakEvent == nullptr) {
            m_breakEvent = made;
        } else {
            CloseHandle(made);
        }
        return m_breakEvent;
    }

    const RemoteMembers m_members;
    CCritSec m_breakLock;
    HANDLE m_breakEvent = nullptr;  // under the break lock; owned
};

template <class Adapter, class Interface>
HRESULT HandOutAdapter(IDispatch* remote, IUnknown** adapted) {
    auto* made = new (std::nothrow) Adapter(remote);
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    return GetInterface(static_cast<Interface*>(made), reinterpret_cast<void**>(adapted));
}

}  // namespace

HRESULT AdaptClientObject(IDispatch* remote, REFIID iid, IUnknown** adapted) {
    if (adapted == nullptr) {
        return E_POINTER;
    }
    *adapted = nullptr;
    if (remote == nullptr) {
        return E_POINTER;
    }
    if (iid == uuidof<IHaldorHostContext>()) {
        return HandOutAdapter<HostContextAdapter, IHaldorHostContext>(remote, adapted);
    }
    if (iid == uuidof<IHaldorScriptDllContext>()) {
        return HandOutAdapter<ScriptDllContextAdapter, IHaldorScriptDllContext>(remote, adapted);
    }
    return E_NOINTERFACE;
}
