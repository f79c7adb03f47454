// Property get and put: the object's own keys, compared in lower case, and everything else
// forwarded to the dialog at full trust (queued while there is no dialog yet).
#include "control/automation/haldor_proxy.h"

#include <limits>

#include "app/main_dialog.h"
#include "control/automation/proxy_property_bag.h"
#include "control/properties/property_call.h"
#include "platform/automation/passed_descriptor.h"
#include "platform/kernel/events.h"
#include "platform/text/number_parse.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

constexpr const WCHAR* kVisiblePrefix = u"visible:";
constexpr const WCHAR* kHandlePrefix = u"handle:";

CString LowerKey(const WCHAR* prop) {
    CString key(prop);
    key.MakeLower();
    return key;
}

bool IsVisibleKey(const CString& key) {
    return key == u"visible" || key.str().starts_with(kVisiblePrefix);
}

// A new BSTR of `text`, or E_OUTOFMEMORY.
HRESULT CopyOut(const CString& text, BSTR* value) {
    *value = SysAllocStringLen(text.GetString(), static_cast<UINT>(text.GetLength()));
    return *value != nullptr ? S_OK : E_OUTOFMEMORY;
}

// A written value read as a whole decimal number; none and the empty text read as 0.
bool ReadWrittenNumber(BSTR value, LONGLONG* number) {
    if (value == nullptr || *value == 0) {
        *number = 0;
        return true;
    }
    return ParseWholeInteger(std::u16string_view(value, SysStringLen(value)),
                             std::numeric_limits<LONGLONG>::min(),
                             std::numeric_limits<LONGLONG>::max(), number) == WholeNumber::kNumber;
}

}  // namespace

HRESULT CHaldorProxy::ViewWindow(const CString& key, HWND* window) const {
    LONGLONG index = 0;
    const int colon = key.Find(u':');
    if (colon >= 0) {
        const CString digits = key.Mid(colon + 1);
        if (ParseWholeInteger(std::u16string_view(digits.GetString(),
                                                  static_cast<std::size_t>(digits.GetLength())),
                              0, std::numeric_limits<INT>::max(), &index) != WholeNumber::kNumber) {
            return E_INVALIDARG;
        }
    }
    if (index >= static_cast<LONGLONG>(m_dialog->m_views.size())) {
        return E_INVALIDARG;
    }
    *window = index == 0 ? m_dialog->m_hWnd
                         : m_dialog->m_views[static_cast<std::size_t>(index)]->GetHostWindow();
    return S_OK;
}

HRESULT CHaldorProxy::get_Property(BSTR prop, BSTR* pVal) {
    if (prop == nullptr || pVal == nullptr) {
        return E_POINTER;
    }
    *pVal = nullptr;
    const CString key = LowerKey(prop);
    if (IsVisibleKey(key)) {
        bool visible = false;
        if (m_dialog != nullptr) {
            HWND window = nullptr;
            if (const HRESULT hr = ViewWindow(key, &window); FAILED(hr)) {
                return hr;
            }
            visible = IsWindowVisible(window) != FALSE;
        }
        return CopyOut(visible ? u"1" : u"0", pVal);
    }
    if (key == u"registrykey") {
        return CopyOut(m_registryKey, pVal);
    }
    if (key == u"uicolors") {
        return CopyOut(m_uiColors, pVal);
    }
    if (key == u"vcamchannel") {
        return CopyOut(m_channelName, pVal);
    }
    if (key.str().starts_with(kHandlePrefix)) {
        if (const HRESULT hr = EnsureDialog(); FAILED(hr)) {
            return hr;
        }
    }
    const ComPtr<CHaldorProxyPropertyBag> bag = SharedPropertyBag();
    if (bag) {
        if (key == u"apppath") {
            return bag->GetFolder(pVal);
        }
        if (key == u"apppathname") {
            return bag->GetModulePath(pVal);
        }
        if (key == u"apppathconfig") {
            return bag->GetAppConfiguration(pVal);
        }
        if (key == u"appproperties") {
            return bag->GetDocumentXml(pVal);
        }
    }
    if (m_dialog == nullptr) {
        return E_UNEXPECTED;
    }
    return m_dialog->GetProperty(prop, pVal, kTrustFull);
}

HRESULT CHaldorProxy::PutStartupText(CString& stored, BSTR value) const {
    if (m_dialog != nullptr || m_detached) {
        return E_UNEXPECTED;
    }
    stored = value;
    return S_OK;
}

HRESULT CHaldorProxy::put_Property(BSTR prop, BSTR value) {
    if (prop == nullptr) {
        return E_POINTER;
    }
    const CString key = LowerKey(prop);
    if (IsVisibleKey(key)) {
        if (const HRESULT hr = EnsureDialog(); FAILED(hr)) {
            return hr;
        }
        HWND window = nullptr;
        if (const HRESULT hr = ViewWindow(key, &window); FAILED(hr)) {
            return hr;
        }
        LONGLONG shown = 0;
        if (!ReadWrittenNumber(value, &shown)) {
            return E_INVALIDARG;
        }
        ShowWindow(window, shown != 0 ? SW_SHOW : SW_HIDE);
        return S_OK;
    }
    if (key == u"registrykey") {
        return PutStartupText(m_registryKey, value);
    }
    if (key == u"uicolors") {
        return PutStartupText(m_uiColors, value);
    }
    if (key == u"vcamchannel") {
        return PutStartupText(m_channelName, value);
    }
    if (key == u"apppropertiesevent") {
        return PutAppPropertiesEventText(value);
    }
    const ComPtr<CHaldorProxyPropertyBag> bag = SharedPropertyBag();
    if (bag) {
        if (key == u"apppath") {
            bag->SetFolder(value);
            return S_OK;
        }
        if (key == u"apppathname") {
            bag->SetModulePath(value);
            return S_OK;
        }
        if (key == u"apppathconfig") {
            bag->LoadAppConfiguration(value);
            return S_OK;
        }
        if (key == u"appproperties") {
            return bag->LoadDocument(value != nullptr ? value : u"");
        }
    }
    if (m_dialog != nullptr) {
        return m_dialog->SetProperty(prop, value, kTrustFull);
    }
    if (m_detached) {
        return E_UNEXPECTED;
    }
    std::optional<CString> kept;
    if (value != nullptr) {
        kept.emplace(value);
    }
    m_pendingProperties.push_back({CString(prop), std::move(kept)});
    return S_FALSE;
}

HRESULT CHaldorProxy::PutPropertyObject(BSTR prop, IUnknown* value) {
    if (prop == nullptr) {
        return E_POINTER;
    }
    return LowerKey(prop) == u"apppropertiesevent" ? PutAppPropertiesEvent(value) : E_INVALIDARG;
}

// A raw handle number would name whatever object of this process has it, so the text form only
// lets the event go; an event itself comes as a passed descriptor (PutAppPropertiesEvent).
HRESULT CHaldorProxy::PutAppPropertiesEventText(BSTR value) {
    const bool none = value == nullptr || *value == 0 || CString(value) == u"0";
    if (!none) {
        return E_INVALIDARG;
    }
    if (const ComPtr<CHaldorProxyPropertyBag> bag = SharedPropertyBag()) {
        bag->ReplaceChangeEvent(nullptr);
    }
    return S_OK;
}

HRESULT CHaldorProxy::PutAppPropertiesEvent(IUnknown* passed) {
    ComPtr<IPassedDescriptor> descriptor;
    if (passed == nullptr ||
        FAILED(passed->QueryInterface(uuidof<IPassedDescriptor>(),
                                      reinterpret_cast<void**>(descriptor.GetAddressOf())))) {
        return E_INVALIDARG;
    }
    const ComPtr<CHaldorProxyPropertyBag> bag = SharedPropertyBag();
    if (!bag) {
        return E_UNEXPECTED;
    }
    // Only an eventfd becomes an event; any other descriptor is closed with the call.
    HANDLE event = CreateEventOnDescriptor(descriptor->Take());
    if (event == nullptr) {
        return E_INVALIDARG;
    }
    bag->ReplaceChangeEvent(event);
    return S_OK;
}
