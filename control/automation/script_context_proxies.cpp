#include "control/automation/script_context_proxies.h"

#include <new>
#include <utility>

#include "app/host_context.h"
#include "control/automation/haldor_type_library.h"
#include "control/automation/text_array_arguments.h"
#include "htmlui/script_dll_context.h"
#include "platform/automation/passed_descriptor.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/kernel/events.h"
#include "platform/kernel/unique_fd.h"

namespace {

// Answered by the client-callback proxy only: it lets one such proxy ask another whether both
// stand for the same client object.
struct IHaldorScriptDllCtxProxyInternal : IUnknown {
    static constexpr InterfaceId<IHaldorScriptDllCtxProxyInternal> iid{
        {0x7284EFCE, 0x4CEC, 0x4041, {0x9A, 0x30, 0x41, 0x42, 0x76, 0xAF, 0x18, 0x19}}};

    // S_OK when `object` is this proxy's target (the same pointer), else E_FAIL.
    virtual HRESULT IsSameTarget(IUnknown* object) = 0;
};

// Hands a new object out with a reference, releasing what the slot held once it is made;
// E_OUTOFMEMORY, the slot untouched, when it cannot be made.
template <class Object, class Interface, class Target>
HRESULT HandOutProxy(Target* target, Interface** proxy) {
    if (proxy == nullptr) {
        return E_POINTER;
    }
    auto* made = new (std::nothrow) Object(target);
    if (made == nullptr) {
        return E_OUTOFMEMORY;
    }
    made->AddRef();
    if (*proxy != nullptr) {
        (*proxy)->Release();
    }
    *proxy = made;
    return S_OK;
}

// A BSTR copy of a name to call a client with; E_OUTOFMEMORY when it cannot be made. A null name
// stays null.
HRESULT CopyName(const WCHAR* name, UniqueBstr* copy) {
    copy->reset(name == nullptr ? nullptr : SysAllocString(name));
    return name == nullptr || *copy ? S_OK : E_OUTOFMEMORY;
}

// Plug-ins -> the client's callback object.
class CHaldorScriptDllCtxProxy final
    : public ComObject<IZorvicScriptDllContext, IHaldorScriptDllCtxProxyInternal> {
public:
    explicit CHaldorScriptDllCtxProxy(IHaldorScriptDllContext* target) : m_target(target) {}

    HRESULT Callback(const WCHAR* function, const WCHAR* const* texts, UINT count) override {
        if (!m_target) {
            return E_UNEXPECTED;
        }
        UniqueBstr name;
        UniqueTextArray arguments;
        HRESULT hr = CopyName(function, &name);
        if (SUCCEEDED(hr)) {
            hr = MakeTextArray(texts, count, &arguments);
        }
        return FAILED(hr) ? hr : m_target->Callback(name.get(), arguments.get());
    }

    HRESULT IsValid(UINT_PTR* value) override {
        if (!m_target) {
            return E_UNEXPECTED;
        }
        return m_target->IsValid(reinterpret_cast<INT_PTR*>(value));
    }

    HRESULT IsSameContext(IUnknown* other) override {
        if (other == nullptr) {
            return E_POINTER;
        }
        ComPtr<IHaldorScriptDllCtxProxyInternal> internal;
        if (FAILED(other->QueryInterface(uuidof<IHaldorScriptDllCtxProxyInternal>(),
                                         reinterpret_cast<void**>(internal.GetAddressOf())))) {
            return E_FAIL;
        }
        return internal->IsSameTarget(m_target.Get());
    }

    HRESULT IsSameTarget(IUnknown* object) override {
        return object == m_target.Get() ? S_OK : E_FAIL;
    }

private:
    const ComPtr<IHaldorScriptDllContext> m_target;
};

// A client -> the program's callback context.
class CZorvicScriptDllContextProxy final : public ComObject<IHaldorScriptDllContext, IDispatch> {
public:
    explicit CZorvicScriptDllContextProxy(IZorvicScriptDllContext* target) : m_target(target) {}

    // ---- IHaldorScriptDllContext ----
    HRESULT Callback(BSTR bstrFunc, SAFEARRAY* Params) override {
        if (!m_target) {
            return E_UNEXPECTED;
        }
        TextArrayView arguments;
        const HRESULT hr = arguments.Open(Params);
        if (FAILED(hr)) {
            return hr;
        }
        return m_target->Callback(bstrFunc, arguments.Elements(), arguments.Count());
    }

    HRESULT IsValid(INT_PTR* pEvBreak) override {
        if (!m_target) {
            return E_UNEXPECTED;
        }
        return m_target->IsValid(reinterpret_cast<UINT_PTR*>(pEvBreak));
    }

    // ---- IDispatch, for clients in other processes ----
    HRESULT GetTypeInfoCount(UINT* count) override { return TableTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) override {
        return TableTypeInfo(typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
        return TableGetIDsOfNames(HaldorScriptDllContextType(), names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters, VARIANT* result,
                   EXCEPINFO*, UINT* argumentError) override {
        const TypeLibraryMember* member = nullptr;
        HRESULT hr = FindCheckedMember(HaldorScriptDllContextType(), id, flags, parameters,
                                       argumentError, &member);
        if (FAILED(hr)) {
            return hr;
        }
        if (id == kSlotScriptDllCallback) {
            return Callback(ArgumentText(Argument(parameters, 0)), Argument(parameters, 1).parray);
        }
        return PassBreakEvent(result);
    }

private:
    // IsValid for another process: the context's event travels as a descriptor of its own.
    HRESULT PassBreakEvent(VARIANT* result) {
        if (!m_target) {
            return E_UNEXPECTED;
        }
        UINT_PTR value = 0;
        const HRESULT valid = m_target->IsValid(&value);
        if (FAILED(valid)) {
            return valid;
        }
        haldor::kernel::UniqueFd descriptor =
            DuplicateEventDescriptor(reinterpret_cast<HANDLE>(value));
        if (!descriptor.valid()) {
            return E_UNEXPECTED;  // the context's value names no event of this process
        }
        ComPtr<IPassedDescriptor> passed;
        const HRESULT hr = MakePassedDescriptor(std::move(descriptor), passed.GetAddressOf());
        if (FAILED(hr)) {
            return hr;
        }
        if (result != nullptr) {
            VariantClear(result);
            result->vt = VT_UNKNOWN;
            result->punkVal = passed.Detach();
        }
        return valid;
    }

    const ComPtr<IZorvicScriptDllContext> m_target;
};

// The dialog's host calls -> the client's host context.
class CHaldorHostContextProxy final : public ComObject<IZorvicHostContext> {
public:
    explicit CHaldorHostContextProxy(IHaldorHostContext* target) : m_target(target) {}

    HRESULT Call(const WCHAR* function, const WCHAR* const* arguments, UINT count,
                 IZorvicScriptDllContext* callback) override {
        if (!m_target) {
            return E_UNEXPECTED;
        }
        if (function == nullptr) {
            return E_POINTER;
        }
        UniqueBstr name;
        UniqueTextArray texts;
        // The client always gets a callback object, so that its answer has a place to go even
        // when the caller wants none (its calls then answer E_UNEXPECTED).
        ComPtr<IHaldorScriptDllContext> answer;
        HRESULT hr = CopyName(function, &name);
        if (SUCCEEDED(hr)) {
            hr = MakeTextArray(arguments, count, &texts);
        }
        if (SUCCEEDED(hr)) {
            hr = CreateZorvicScriptDllContextProxy(callback, answer.GetAddressOf());
        }
        return FAILED(hr) ? hr : m_target->Call(name.get(), texts.get(), answer.Get());
    }

private:
    const ComPtr<IHaldorHostContext> m_target;
};

}  // namespace

HRESULT CreateHostContextProxy(IHaldorHostContext* target, IZorvicHostContext** proxy) {
    return HandOutProxy<CHaldorHostContextProxy>(target, proxy);
}

HRESULT CreateHaldorScriptDllCtxProxy(IHaldorScriptDllContext* target,
                                      IZorvicScriptDllContext** proxy) {
    return HandOutProxy<CHaldorScriptDllCtxProxy>(target, proxy);
}

HRESULT CreateZorvicScriptDllContextProxy(IZorvicScriptDllContext* target,
                                          IHaldorScriptDllContext** proxy) {
    return HandOutProxy<CZorvicScriptDllContextProxy>(target, proxy);
}
