// Property get and put: the object's own keys, compared in lower case, served from one table
// that also lists them, and everything else forwarded to the dialog at full trust (queued while
// there is no dialog yet).
#include "control/automation/haldor_proxy.h"

#include <limits>

#include "app/main_dialog.h"
#include "control/automation/proxy_property_bag.h"
#include "control/automation/proxy_window_calls.h"
#include "control/properties/key_listing_keys.h"
#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/automation/passed_descriptor.h"
#include "platform/kernel/events.h"
#include "platform/text/number_parse.h"
#include "platform/ui/window_functions.h"
#include "platform/ui/window_position.h"

namespace {

constexpr const WCHAR* kHandlePrefix = u"handle:";
constexpr std::u16string_view kProxyAllKeysListing = u"help:keys";
constexpr std::u16string_view kProxyAllFunctionsListing = u"help:functions";
constexpr std::u16string_view kProxyOneKeyListing = u"help:key:";
constexpr std::u16string_view kProxyOneFunctionListing = u"help:function:";

CString LowerKey(const WCHAR* prop) {
    CString key(prop);
    key.MakeLower();
    return key;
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

struct CHaldorProxy::OwnKeyRow {
    PropertyKey text;
    KeyMatch match;
    // Null for a direction the key does not have (the dialog then serves it).
    bool (CHaldorProxy::*get)(const CString& key, BSTR* value, HRESULT* result);
    bool (CHaldorProxy::*put)(const CString& key, BSTR value, HRESULT* result);
    // One line for the key listing.
    std::u16string_view description;
};

std::span<const CHaldorProxy::OwnKeyRow> CHaldorProxy::OwnKeyRows() {
    static constexpr OwnKeyRow kRows[] = {
        {u"visible", KeyMatch::kWholeOrArgument, &CHaldorProxy::GetVisible,
         &CHaldorProxy::PutVisible,
         u"visible[:VIEW]: 1 while the window of the view (0: the dialog) is shown; writing 0 "
         u"hides it, any other number shows it"},
        {u"registrykey", KeyMatch::kWhole, &CHaldorProxy::GetStartupTextKey,
         &CHaldorProxy::PutStartupTextKey,
         u"the settings key the dialog is built with (\"-\": none); written before the dialog"},
        {u"uicolors", KeyMatch::kWhole, &CHaldorProxy::GetStartupTextKey,
         &CHaldorProxy::PutStartupTextKey,
         u"the interface colours the dialog is built with; written before the dialog"},
        {u"vcamchannel", KeyMatch::kWhole, &CHaldorProxy::GetStartupTextKey,
         &CHaldorProxy::PutStartupTextKey,
         u"the virtual-camera channel the dialog is built with; written before the dialog"},
        {u"apppropertiesevent", KeyMatch::kWhole, nullptr, &CHaldorProxy::PutAppPropertiesEventKey,
         u"the event set when the shared application properties change: an event passed as an "
         u"object; the text 0 or nothing lets it go"},
        {u"apppath", KeyMatch::kWhole, &CHaldorProxy::GetBagKey, &CHaldorProxy::PutBagKey,
         u"the folder of the shared application properties"},
        {u"apppathname", KeyMatch::kWhole, &CHaldorProxy::GetBagKey, &CHaldorProxy::PutBagKey,
         u"the module path of the shared application properties"},
        {u"apppathconfig", KeyMatch::kWhole, &CHaldorProxy::GetBagKey, &CHaldorProxy::PutBagKey,
         u"the application configuration; writing a path loads it"},
        {u"appproperties", KeyMatch::kWhole, &CHaldorProxy::GetBagKey, &CHaldorProxy::PutBagKey,
         u"the shared application properties as XML; writing replaces them"},
    };
    return kRows;
}

const CHaldorProxy::OwnKeyRow* CHaldorProxy::FindOwnKey(const CString& key) {
    const PropertyKey text(key.GetString(), static_cast<std::size_t>(key.GetLength()));
    for (const OwnKeyRow& row : OwnKeyRows()) {
        if (KeyTextTakesKey(row.text, row.match, text)) {
            return &row;
        }
    }
    return nullptr;
}

bool CHaldorProxy::GetVisible(const CString& key, BSTR* value, HRESULT* result) {
    bool visible = false;
    if (m_dialog != nullptr) {
        HWND window = nullptr;
        if (const HRESULT hr = ViewWindow(key, &window); FAILED(hr)) {
            *result = hr;
            return true;
        }
        visible = IsWindowVisible(window) != FALSE;
    }
    *result = CopyOut(visible ? u"1" : u"0", value);
    return true;
}

bool CHaldorProxy::PutVisible(const CString& key, BSTR value, HRESULT* result) {
    *result = EnsureDialog();
    if (FAILED(*result)) {
        return true;
    }
    HWND window = nullptr;
    *result = ViewWindow(key, &window);
    if (FAILED(*result)) {
        return true;
    }
    LONGLONG shown = 0;
    if (!ReadWrittenNumber(value, &shown)) {
        *result = E_INVALIDARG;
        return true;
    }
    ShowWindow(window, shown != 0 ? SW_SHOW : SW_HIDE);
    *result = S_OK;
    return true;
}

CString* CHaldorProxy::StartupText(const CString& key) {
    if (key == u"registrykey") {
        return &m_registryKey;
    }
    return key == u"uicolors" ? &m_uiColors : &m_channelName;
}

bool CHaldorProxy::GetStartupTextKey(const CString& key, BSTR* value, HRESULT* result) {
    *result = CopyOut(*StartupText(key), value);
    return true;
}

bool CHaldorProxy::PutStartupTextKey(const CString& key, BSTR value, HRESULT* result) {
    *result = PutStartupText(*StartupText(key), value);
    return true;
}

// Without the shared bag (no object has made it yet) the dialog serves the key.
bool CHaldorProxy::GetBagKey(const CString& key, BSTR* value, HRESULT* result) {
    const ComPtr<CHaldorProxyPropertyBag> bag = SharedPropertyBag();
    if (!bag) {
        return false;
    }
    if (key == u"apppath") {
        *result = bag->GetFolder(value);
    } else if (key == u"apppathname") {
        *result = bag->GetModulePath(value);
    } else if (key == u"apppathconfig") {
        *result = bag->GetAppConfiguration(value);
    } else {
        *result = bag->GetDocumentXml(value);
    }
    return true;
}

bool CHaldorProxy::PutBagKey(const CString& key, BSTR value, HRESULT* result) {
    const ComPtr<CHaldorProxyPropertyBag> bag = SharedPropertyBag();
    if (!bag) {
        return false;
    }
    *result = S_OK;
    if (key == u"apppath") {
        bag->SetFolder(value);
    } else if (key == u"apppathname") {
        bag->SetModulePath(value);
    } else if (key == u"apppathconfig") {
        bag->LoadAppConfiguration(value);
    } else {
        *result = bag->LoadDocument(value != nullptr ? value : u"");
    }
    return true;
}

bool CHaldorProxy::PutAppPropertiesEventKey(const CString&, BSTR value, HRESULT* result) {
    *result = PutAppPropertiesEventText(value);
    return true;
}

bool CHaldorProxy::GetListing(BSTR prop, const CString& key, BSTR* value, HRESULT* result) {
    const std::u16string_view text(key.GetString(), static_cast<std::size_t>(key.GetLength()));
    CString own;
    if (text == kProxyAllKeysListing) {
        for (const OwnKeyRow& row : OwnKeyRows()) {
            AppendKeyListingLine(own, row.text, row.match, row.get ? kTrustFull : kNoDirection,
                                 row.put ? kTrustFull : kNoDirection, row.description);
        }
    } else if (text == kProxyAllFunctionsListing) {
        AppendProxyWindowCallListing(own);
    } else if (text.starts_with(kProxyOneKeyListing)) {
        if (const OwnKeyRow* row =
                FindOwnKey(key.Mid(static_cast<int>(kProxyOneKeyListing.size())))) {
            AppendKeyListingLine(own, row->text, row->match, row->get ? kTrustFull : kNoDirection,
                                 row->put ? kTrustFull : kNoDirection, row->description);
            *result = CopyOut(own, value);
            return true;
        }
    } else if (text.starts_with(kProxyOneFunctionListing)) {
        if (AppendProxyWindowCallLine(own, text.substr(kProxyOneFunctionListing.size()))) {
            *result = CopyOut(own, value);
            return true;
        }
    } else {
        return false;
    }
    if (m_dialog == nullptr) {
        *result = E_UNEXPECTED;
        return true;
    }
    BSTR dialogs = nullptr;
    *result = m_dialog->GetProperty(prop, &dialogs, kTrustFull);
    if (SUCCEEDED(*result)) {
        own += CString(dialogs != nullptr ? dialogs : u"");
        *result = CopyOut(own, value);
    }
    SysFreeString(dialogs);
    return true;
}

HRESULT CHaldorProxy::get_Property(BSTR prop, BSTR* pVal) {
    if (prop == nullptr || pVal == nullptr) {
        return E_POINTER;
    }
    *pVal = nullptr;
    const CString key = LowerKey(prop);
    HRESULT result = S_OK;
    if (const OwnKeyRow* row = FindOwnKey(key);
        row != nullptr && row->get != nullptr && (this->*row->get)(key, pVal, &result)) {
        return result;
    }
    if (GetListing(prop, key, pVal, &result)) {
        return result;
    }
    if (key.str().starts_with(kHandlePrefix)) {
        if (const HRESULT hr = EnsureDialog(); FAILED(hr)) {
            return hr;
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
    HRESULT result = S_OK;
    if (const OwnKeyRow* row = FindOwnKey(key);
        row != nullptr && row->put != nullptr && (this->*row->put)(key, value, &result)) {
        return result;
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
