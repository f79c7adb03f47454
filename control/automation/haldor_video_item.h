// The scene item object automation clients get: one scene item, read and written by property
// name at full trust, with the engine objects behind its source handed out by interface id.
//
// While a client works with the item it can keep one count on the item's attach counter
// ("lockupdate" = "1"), so that the item's device graph is left alone; writes that re-create the
// item's source run without that count and restore it afterwards. The object remembers that a
// write succeeded ("modified") and saves the owner's scene configuration once: when the client
// writes "modified" = "0", or when the object goes.
//
// Every object holds the server module's lock while it lives. Used on the UI thread.
#pragma once

#include "control/automation/haldor_interfaces.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connection_points.h"
#include "platform/text/cstring.h"

class CVideoItem;

class CHaldorVideoItem : public ComObject<IHaldorVideoItem, ISupportErrorInfo> {
public:
    CHaldorVideoItem();
    // Gives back the attach count it holds, saves when modified, unlocks the module.
    ~CHaldorVideoItem() override;

    // Takes the item (a reference). E_INVALIDARG for none or an item without owner dialog.
    HRESULT Initialize(CVideoItem* item);

    // IDispatch (answered for IHaldorVideoItem) and the engine objects of the item's source.
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

    // ---- IDispatch, from the type library ----
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale,
                          DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* parameters,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    // ---- IHaldorVideoItem ----
    HRESULT get_Property(BSTR prop, BSTR* pVal) override;
    HRESULT put_Property(BSTR prop, BSTR value) override;
    HRESULT get_Interface(BSTR Id, IUnknown** pVal) override;
    HRESULT put_Interface(BSTR Id, IUnknown* value) override;

    // ---- ISupportErrorInfo ----
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

private:
    // Brings the attach count this object holds in line with the requested lock.
    HRESULT ApplyLock();
    // Gives back the attach count this object holds, if any.
    void ReleaseLock();
    // A property of the item by name, with the attach count lowered around refresh writes.
    HRESULT AccessItem(const CString& name, CString& value, bool get);
    // Saves the owner's scene configuration.
    void SaveSceneConfig();
    // The object of the item's source that answers `riid` (one of the four source interfaces);
    // none when there is none or for another id.
    ComPtr<IUnknown> FindSourceObject(REFIID riid);

    ComPtr<CVideoItem> m_item;  // none after a successful "remove"
    LONG m_requestedLock = 0;
    LONG m_appliedLock = 0;  // 1 while this object holds one count of the attach counter
    LONG m_modified = 0;     // 1 after a successful property write
};

// A new object over `item` answering `iid` into `*object`. E_POINTER without `object` (cleared
// otherwise); E_OUTOFMEMORY; E_INVALIDARG for none or an item without owner dialog; the object's
// answer for `iid`. A failure leaves nothing made.
HRESULT CreateVideoItemObject(CVideoItem* item, REFIID iid, void** object);
