#include "control/automation/haldor_video_item.h"

#include <new>

#include "app/main_dialog.h"
#include "app/preloaded_sources.h"
#include "common/util/text_helpers.h"
#include "control/automation/failed_call_log.h"
#include "control/automation/haldor_type_library.h"
#include "engines/mediagraph/media_graph.h"
#include "items/item_properties.h"
#include "items/video_item.h"
#include "platform/base/guid_text.h"
#include "platform/com/module_lock.h"
#include "platform/com/type_library.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/number_parse.h"
#include "platform/webbrowser/web_browser.h"
#include "records/object_id.h"
#include "sources/video_source.h"

namespace {

// The source interfaces the object hands out besides its own.
// {D27CDB6C-AE6D-11CF-96B8-444553540000}: the Flash control of a Flash source.
constexpr IID kFlashControlId{
    0xD27CDB6C, 0xAE6D, 0x11CF, {0x96, 0xB8, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
// {CE19786A-CC2D-46FD-8985-F50F17E278EA}: an interface the source's engine object answers.
constexpr IID kSourceEngineId{
    0xCE19786A, 0xCC2D, 0x46FD, {0x89, 0x85, 0xF5, 0x0F, 0x17, 0xE2, 0x78, 0xEA}};

BSTR AllocText(const CString& text) {
    return SysAllocString(text.GetString());
}

}  // namespace

CHaldorVideoItem::CHaldorVideoItem() {
    LockModule();
}

CHaldorVideoItem::~CHaldorVideoItem() {
    ReleaseLock();
    if (m_modified != 0) {
        SaveSceneConfig();
    }
    UnlockModule();
    m_item.Reset();
}

HRESULT CHaldorVideoItem::Initialize(CVideoItem* item) {
    m_item = item;
    if (item == nullptr || item->GetOwner() == nullptr) {
        return E_INVALIDARG;
    }
    return S_OK;
}

HRESULT CHaldorVideoItem::NonDelegatingQueryInterface(REFIID riid, void** out) {
    if (out != nullptr && riid == IID_IDispatch) {
        return GetInterface(static_cast<IHaldorVideoItem*>(this), out);
    }
    if (out != nullptr && (riid == kFlashControlId || riid == uuidof<IWebBrowser2>() ||
                           riid == uuidof<IJXMediaGraph>() || riid == kSourceEngineId)) {
        *out = nullptr;
        const ComPtr<IUnknown> object = FindSourceObject(riid);
        return object ? object->QueryInterface(riid, out) : E_NOINTERFACE;
    }
    return ComObject::NonDelegatingQueryInterface(riid, out);
}

ComPtr<IUnknown> CHaldorVideoItem::FindSourceObject(REFIID riid) {
    CVideoSource* source = m_item ? m_item->source.Get() : nullptr;
    if (source == nullptr) {
        return nullptr;
    }
    if (riid != uuidof<IJXMediaGraph>()) {
        // The Flash control, the web browser and the other engine interface are answered by
        // the object the source draws with.
        return ComPtr<IUnknown>(source->renderObject.Get());
    }
    if (source->graphObject) {
        return ComPtr<IUnknown>(source->graphObject.Get());
    }
    // A capture device's graph may be the shared one its preloaded entry keeps.
    CHaldorDlg* owner = m_item->GetOwner();
    if (owner == nullptr || GetItemSourceKind(source->type, source->item) != u"moniker") {
        return nullptr;
    }
    CAutoLock sourcesLock(&owner->m_sourcesLock);
    const auto entry = owner->m_preloadedSources.find(MakeObjectId(u"moniker", source->item));
    if (entry == owner->m_preloadedSources.end()) {
        return nullptr;
    }
    return ComPtr<IUnknown>(entry->second.EffectiveGraph());
}

HRESULT CHaldorVideoItem::GetTypeInfoCount(UINT* count) {
    return TableTypeInfoCount(count);
}

HRESULT CHaldorVideoItem::GetTypeInfo(UINT, LCID, ITypeInfo** typeInfo) {
    return TableTypeInfo(typeInfo);
}

HRESULT CHaldorVideoItem::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    return TableGetIDsOfNames(HaldorVideoItemType(), names, count, ids);
}

HRESULT CHaldorVideoItem::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* parameters,
                                 VARIANT* result, EXCEPINFO*, UINT* argumentError) {
    const TypeLibraryMember* member = nullptr;
    HRESULT hr =
        FindCheckedMember(HaldorVideoItemType(), id, flags, parameters, argumentError, &member);
    if (FAILED(hr)) {
        return hr;
    }
    const BSTR name = ArgumentText(Argument(parameters, 0));
    VARIANT answer;
    VariantInit(&answer);
    const bool put = member->kind == DISPATCH_PROPERTYPUT;
    if (id == kDispidItemProperty && put) {
        hr = put_Property(name, ArgumentText(Argument(parameters, 1)));
    } else if (id == kDispidItemProperty) {
        answer.vt = VT_BSTR;
        hr = get_Property(name, &answer.bstrVal);
    } else if (put) {
        hr = put_Interface(name, Argument(parameters, 1).punkVal);
    } else {
        answer.vt = VT_UNKNOWN;
        hr = get_Interface(name, &answer.punkVal);
    }
    if (SUCCEEDED(hr) && result != nullptr) {
        *result = answer;
    } else {
        VariantClear(&answer);
    }
    if (FAILED(hr)) {
        CString object = u"item ";
        if (m_item) {
            CString id;
            GuidToString(id, m_item->id);
            object += id;
        }
        LogFailedAutomationCall(object.str(), *member, parameters, hr);
    }
    return hr;
}

HRESULT CHaldorVideoItem::get_Property(BSTR prop, BSTR* pVal) {
    if (prop == nullptr || pVal == nullptr) {
        return E_POINTER;
    }
    const CString name(prop);
    CString value;
    if (name == u"lockupdate" || name == u"modified") {
        value.Format(u"%d", static_cast<int>(name == u"lockupdate" ? m_requestedLock : m_modified));
    } else {
        const HRESULT hr = AccessItem(name, value, true);
        if (FAILED(hr)) {
            return hr;
        }
    }
    *pVal = AllocText(value);
    return *pVal != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT CHaldorVideoItem::put_Property(BSTR prop, BSTR value) {
    if (prop == nullptr || value == nullptr) {
        return E_POINTER;
    }
    const CString name(prop);
    const bool nonZero = ParseLong(value, 10) != 0;
    if (name == u"lockupdate") {
        m_requestedLock = nonZero ? 1 : 0;
        return ApplyLock();
    }
    if (name == u"modified") {
        if (nonZero) {
            m_modified = 1;
            return S_OK;
        }
        if (!m_item) {
            return E_UNEXPECTED;
        }
        if (m_modified != 0) {
            SaveSceneConfig();
            m_modified = 0;
        }
        return S_OK;
    }
    CString text(value);
    const HRESULT hr = AccessItem(name, text, false);
    if (SUCCEEDED(hr)) {
        m_modified = 1;
    }
    return hr;
}

HRESULT CHaldorVideoItem::get_Interface(BSTR Id, IUnknown** pVal) {
    if (Id == nullptr || pVal == nullptr) {
        return E_POINTER;
    }
    IID iid = GUID_NULL;
    if (FAILED(IIDFromString(Id, &iid))) {
        iid = GUID_NULL;
    }
    return QueryInterface(iid, reinterpret_cast<void**>(pVal));
}

HRESULT CHaldorVideoItem::put_Interface(BSTR Id, IUnknown* value) {
    return Id != nullptr && value != nullptr ? E_NOTIMPL : E_POINTER;
}

HRESULT CHaldorVideoItem::InterfaceSupportsErrorInfo(REFIID iid) {
    return iid == uuidof<IHaldorVideoItem>() ? S_OK : S_FALSE;
}

HRESULT CHaldorVideoItem::ApplyLock() {
    if (!m_item) {
        return E_UNEXPECTED;
    }
    if (m_requestedLock != m_appliedLock) {
        if (m_requestedLock != 0) {
            ++m_item->attachCount;
        } else {
            --m_item->attachCount;
        }
        m_appliedLock = m_requestedLock;
    }
    return S_OK;
}

void CHaldorVideoItem::ReleaseLock() {
    if (m_appliedLock != 0 && m_item) {
        --m_item->attachCount;
    }
    m_appliedLock = 0;
}

HRESULT CHaldorVideoItem::AccessItem(const CString& name, CString& value, bool get) {
    if (!m_item) {
        return E_UNEXPECTED;
    }
    if (get && name == u"refresh") {
        return E_INVALIDARG;
    }
    // A source that is made again starts as for a newly attached item: without this count.
    const bool refresh = !get && IsRefreshPropertyName(name.GetString());
    if (refresh) {
        ReleaseLock();
    }
    const CString written = value;
    const HRESULT hr = AccessItemProperty(m_item.Get(), name.GetString(), value, get, 255);
    if (SUCCEEDED(hr) && !get) {
        m_item->UpdateLocalProperty(name.GetString(), written.GetString());
    }
    if (refresh) {
        ApplyLock();
    } else if (!get && name == u"remove" && SUCCEEDED(hr)) {
        ReleaseLock();
        m_item.Reset();
    }
    return hr;
}

void CHaldorVideoItem::SaveSceneConfig() {
    CHaldorDlg* owner = m_item ? m_item->GetOwner() : nullptr;
    if (owner != nullptr) {
        owner->UpdateSceneConfig();
    }
}

HRESULT CreateVideoItemObject(CVideoItem* item, REFIID iid, void** object) {
    if (object == nullptr) {
        return E_POINTER;
    }
    *object = nullptr;
    ComPtr<CHaldorVideoItem> made(new (std::nothrow) CHaldorVideoItem());
    if (!made) {
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = made->Initialize(item);
    if (FAILED(hr)) {
        return hr;
    }
    return made->QueryInterface(iid, object);
}
