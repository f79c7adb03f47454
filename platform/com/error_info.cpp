#include "platform/com/error_info.h"

#include <atomic>

#include "platform/com/com_ptr.h"

namespace {

// Counted by itself, not among the objects CUnknown counts for leak checks: a thread keeps its
// last error object until something takes it, however late, which is no leak.
class ErrorObject final : public IErrorInfo, public ICreateErrorInfo {
public:
    HRESULT QueryInterface(REFIID riid, void** out) override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (riid == IID_IUnknown || riid == uuidof<IErrorInfo>()) {
            *out = static_cast<IErrorInfo*>(this);
        } else if (riid == uuidof<ICreateErrorInfo>()) {
            *out = static_cast<ICreateErrorInfo*>(this);
        } else {
            *out = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_references; }
    ULONG Release() override {
        const ULONG left = --m_references;
        if (left == 0) {
            delete this;
        }
        return left;
    }

    HRESULT GetGUID(GUID* guid) override {
        if (guid == nullptr) {
            return E_POINTER;
        }
        *guid = m_guid;
        return S_OK;
    }
    HRESULT GetSource(BSTR* source) override { return CopyOut(m_source, source); }
    HRESULT GetDescription(BSTR* description) override {
        return CopyOut(m_description, description);
    }
    HRESULT SetGUID(REFGUID guid) override {
        m_guid = guid;
        return S_OK;
    }
    HRESULT SetSource(const WCHAR* source) override {
        m_source = source != nullptr ? source : u"";
        return S_OK;
    }
    HRESULT SetDescription(const WCHAR* description) override {
        m_description = description != nullptr ? description : u"";
        return S_OK;
    }

private:
    static HRESULT CopyOut(const std::u16string& text, BSTR* out) {
        if (out == nullptr) {
            return E_POINTER;
        }
        *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *out != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    std::atomic<ULONG> m_references{0};
    GUID m_guid{};
    std::u16string m_source;
    std::u16string m_description;
};

// The thread's error object; released with the thread.
thread_local ComPtr<IErrorInfo> t_errorInfo;

}  // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** created) {
    if (created == nullptr) {
        return E_POINTER;
    }
    ComPtr<ICreateErrorInfo> object(new ErrorObject());
    *created = object.Detach();
    return S_OK;
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* info) {
    if (reserved != 0) {
        return E_INVALIDARG;
    }
    t_errorInfo = ComPtr<IErrorInfo>(info);
    return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** info) {
    if (info == nullptr) {
        return E_POINTER;
    }
    *info = nullptr;
    if (reserved != 0) {
        return E_INVALIDARG;
    }
    *info = t_errorInfo.Detach();
    return *info != nullptr ? S_OK : S_FALSE;
}

namespace haldor::com {

HRESULT FailBecause(HRESULT hr, std::u16string_view why) {
    ComPtr<ICreateErrorInfo> created;
    ComPtr<IErrorInfo> info;
    const std::u16string text(why);
    if (SUCCEEDED(CreateErrorInfo(created.GetAddressOf())) &&
        SUCCEEDED(created->SetDescription(text.c_str())) && SUCCEEDED(created.As(&info))) {
        SetErrorInfo(0, info.Get());
    }
    return hr;
}

std::u16string TakeFailureDescription() {
    ComPtr<IErrorInfo> info;
    if (GetErrorInfo(0, info.GetAddressOf()) != S_OK) {
        return {};
    }
    BSTR description = nullptr;
    if (FAILED(info->GetDescription(&description))) {
        return {};
    }
    std::u16string text(description, SysStringLen(description));
    SysFreeString(description);
    return text;
}

}  // namespace haldor::com
