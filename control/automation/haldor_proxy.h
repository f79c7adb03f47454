// The automation object: what another program creates to drive a dialog of its own. It builds
// that dialog on demand (hidden, inside a container window the client can re-parent), forwards
// properties and commands to it at full trust, hands out engine objects and scene items, carries
// plug-in calls and the client's host context, and fires the dialog's notifications as events of
// its events connection.
//
// The running program also attaches one such object to its main dialog, so that a client can
// drive the studio that is already on screen; an attached object never builds, owns or destroys
// a dialog.
//
// Whoever builds the object's dialog registers the object with that dialog's notification queue
// (AppEventQueue::RegisterAutomationObject) and unregisters it, or destroys the dialog, before
// the object's last reference goes.
//
// Every call runs on the UI thread; only the instance count, the shared property bag slot and
// the bag's own state are guarded.
//
// The members live in files by area:
//   haldor_proxy.cpp                  construction, release, the process-wide state, dialog
//                                     building, attaching to the main dialog
//   haldor_proxy_keys.cpp             Property get and put with the object's own keys
//   haldor_proxy_window_calls.cpp     CallFunc: the "winapi:" window operations and forwarding
//   haldor_proxy_dispatch.cpp         IDispatch from the type library, error info, the events
//                                     connection point
//   haldor_proxy_engine_access.cpp    VideoItem, VideoMixer, CreateWatermarkFilter, StreamDrops,
//                                     VideoMixerEngine, Interface get and put
//   haldor_proxy_script_calls.cpp     CallScriptDll, HostContext get and put
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "control/automation/haldor_events_proxy.h"
#include "control/automation/haldor_interfaces.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/com/connection_points.h"
#include "platform/text/cstring.h"

class CContainerDlg;
class CHaldorDlg;
class CHaldorProxyPropertyBag;
class CVideoItem;
struct HWND__;
using HWND = HWND__*;
struct IZorvicAudioProxy;
struct IZorvicScriptDllPropertyBag;
struct TypeLibraryMember;

class CHaldorProxy : public ComObject<IHaldor, ISupportErrorInfo, IConnectionPointContainer>,
                     public CProxy_IHaldorEvents {
public:
    // The object holds the server module's lock for its whole life. `outer` makes it the inner
    // object of an aggregate.
    explicit CHaldorProxy(IUnknown* outer = nullptr);
    // The release steps: an owned dialog stops its outputs and goes (saving its scenes), then
    // the container; the object leaves the instance count (the last one lets the shared bag go).
    ~CHaldorProxy() override;

    // Construction's step that can fail: GDI+ starts, the object joins the process-wide instance
    // count, and the first object makes the shared property bag. An object whose FinalConstruct
    // failed is released, never handed out. E_OUTOFMEMORY when the bag cannot be made.
    HRESULT FinalConstruct();

    // Answers IHaldor, IDispatch, ISupportErrorInfo, IConnectionPointContainer and IUnknown.
    HRESULT NonDelegatingQueryInterface(REFIID riid, void** out) override;

    // ---- ISupportErrorInfo: S_OK for IHaldor, S_FALSE for any other interface ----
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

    // ---- IConnectionPointContainer: one point, for _IHaldorEvents ----
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) override;

    // ---- IDispatch, from the type library ----
    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT index, LCID locale, ITypeInfo** typeInfo) override;
    HRESULT GetIDsOfNames(REFIID reserved, LPOLESTR* names, UINT count, LCID locale,
                          DISPID* ids) override;
    HRESULT Invoke(DISPID id, REFIID reserved, LCID locale, WORD flags, DISPPARAMS* parameters,
                   VARIANT* result, EXCEPINFO* exception, UINT* argumentError) override;

    // ---- IHaldor ----
    HRESULT get_Property(BSTR prop, BSTR* pVal) override;
    HRESULT put_Property(BSTR prop, BSTR value) override;
    HRESULT CallFunc(BSTR func, BSTR args) override;
    HRESULT get_VideoItem(IUnknown** pVal) override;
    HRESULT get_VideoMixer(IUnknown** pVal) override;
    HRESULT CreateWatermarkFilter(IUnknown** pVal) override;
    HRESULT get_StreamDrops(BSTR Channel, IUnknown** pVal) override;
    HRESULT get_VideoMixerEngine(IUnknown** pVal) override;
    HRESULT get_Interface(BSTR Id, IUnknown** pVal) override;
    HRESULT put_Interface(BSTR Id, IUnknown* value) override;
    HRESULT CallScriptDll(BSTR ScriptId, VARIANT_BOOL ScriptEx, IUnknown* pCtx, BSTR func,
                          SAFEARRAY* Params, BSTR* Ret) override;
    HRESULT get_HostContext(IHaldorHostContext** pVal) override;
    HRESULT put_HostContext(IHaldorHostContext* value) override;

    // Builds the dialog when there is none yet. S_OK when it exists (built or attached);
    // E_UNEXPECTED once the object was detached from the main dialog; E_FAIL when the container
    // or the dialog's window cannot be made (no dialog is kept then); the dialog's own
    // construction failure otherwise.
    HRESULT EnsureDialog();

    // "apppropertiesevent" with a waitable the caller passed: `passed` answers IPassedDescriptor
    // and holds an eventfd, which the shared bag takes (closing the previous event) and sets at
    // each completed change. E_INVALIDARG for anything else, and nothing changes; E_UNEXPECTED
    // for an object whose FinalConstruct never ran.
    HRESULT PutAppPropertiesEvent(IUnknown* passed);

    // The running program's own main dialog becomes this object's dialog without being owned:
    // the object registers with its notification queue; release neither stops its outputs nor
    // destroys it. An object that has or had a dialog stays as it is.
    void AttachToDialog(CHaldorDlg& dialog);
    // Unregisters from the attached dialog's queue and leaves the object without a dialog for
    // good: calls that need one answer E_UNEXPECTED and nothing is built. Call before the
    // attached dialog goes.
    void DetachFromDialog();

    // ---- Engine object access (haldor_proxy_engine_access.cpp) ----
    // The current video item object is released; for an item, a new scene item object over it
    // (haldor_video_item.h) becomes the current one. S_OK for none; the object's failure, with
    // no current one, when it cannot be made.
    HRESULT SetCurrentVideoItem(CVideoItem* item);
    ComPtr<IUnknown> CurrentVideoItem() const { return m_currentVideoItem; }
    // ---- End of engine object access ----

    // The dialog this object drives; null before it is built.
    CHaldorDlg* Dialog() const { return m_dialog; }

protected:
    // Makes the dialog EnsureDialog builds, with the CHaldorDlg constructor's arguments (no
    // parent); tests make a lighter dialog in its place.
    virtual CHaldorDlg* ConstructDialog(const WCHAR* registryPath, DWORD optionWord,
                                        const WCHAR* customChannel, HRESULT* result,
                                        IZorvicScriptDllPropertyBag* scriptPropertyBag);

private:
    // The events connection point: part of the object, so its references are the object's.
    class EventsConnectionPoint final : public IConnectionPoint {
    public:
        explicit EventsConnectionPoint(CHaldorProxy& object) : m_object(object) {}
        HRESULT QueryInterface(REFIID riid, void** out) override;
        ULONG AddRef() override;
        ULONG Release() override;
        HRESULT GetConnectionInterface(IID* iid) override;
        HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
        HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
        HRESULT Unadvise(DWORD cookie) override;

    private:
        CHaldorProxy& m_object;
    };

    // A property write that arrived before the dialog existed; `value` null for none.
    struct PendingProperty {
        CString name;
        std::optional<CString> value;
    };

    // The process-wide bag every automation object shares; none before the first object's
    // FinalConstruct and after the last one's release.
    static ComPtr<CHaldorProxyPropertyBag> SharedPropertyBag();

    // EnsureDialog's steps after construction: the hosted completion, the replay of pending
    // properties, the host context. S_OK, or the host-context proxy's failure.
    HRESULT CompleteHostedDialog();
    // The window of view `key`'s index ("visible" is view 0, "visible:n" view n): E_INVALIDARG
    // for an index that is no number or no view of the dialog.
    HRESULT ViewWindow(const CString& key, HWND* window) const;
    // Stores a start-up text: E_UNEXPECTED once a dialog exists.
    HRESULT PutStartupText(CString& stored, BSTR value) const;

    // The object's own keys ("visible", "apppath", ...): one table dispatches them and lists
    // them in "help:keys" (haldor_proxy_keys.cpp). Each handler answers false for a key it does
    // not serve now; the dialog serves it then.
    struct OwnKeyRow;
    static std::span<const OwnKeyRow> OwnKeyRows();
    static const OwnKeyRow* FindOwnKey(const CString& key);
    bool GetVisible(const CString& key, BSTR* value, HRESULT* result);
    bool PutVisible(const CString& key, BSTR value, HRESULT* result);
    CString* StartupText(const CString& key);
    bool GetStartupTextKey(const CString& key, BSTR* value, HRESULT* result);
    bool PutStartupTextKey(const CString& key, BSTR value, HRESULT* result);
    bool GetBagKey(const CString& key, BSTR* value, HRESULT* result);
    bool PutBagKey(const CString& key, BSTR value, HRESULT* result);
    bool PutAppPropertiesEventKey(const CString& key, BSTR value, HRESULT* result);
    // The listing keys ("help:keys", "help:key:KEY", "help:functions", "help:function:NAME"):
    // the object's own keys and window calls come first, then what the dialog lists. False for
    // any other key.
    bool GetListing(BSTR prop, const CString& key, BSTR* value, HRESULT* result);
    // A property written with an object for its value: only the change event is written so (as
    // a passed descriptor); E_INVALIDARG for every other key.
    HRESULT PutPropertyObject(BSTR prop, IUnknown* value);
    // "apppropertiesevent" written as text: only the forms that mean "no event" are taken.
    HRESULT PutAppPropertiesEventText(BSTR value);
    // The member behind Invoke, once the member and its arguments were checked.
    HRESULT InvokeMember(const TypeLibraryMember& member, DISPPARAMS* parameters, VARIANT* result);
    // Unregisters from the owned dialog's queue and lets the dialog go (its teardown saves its
    // scenes), stopping its outputs first when `stopOutputs`.
    void DeleteOwnedDialog(bool stopOutputs) noexcept;

    EventsConnectionPoint m_eventsPoint{*this};
    bool m_attached = false;  // m_dialog is the main dialog, not owned
    bool m_detached = false;  // detached from the main dialog: no dialog ever again

    // ---- State, in the order the object keeps it ----
    bool m_counted = false;  // added to the process-wide instance count
    ULONG_PTR m_gdiplusToken = 0;
    CHaldorDlg* m_dialog = nullptr;        // owned unless attached to the main dialog
    CContainerDlg* m_container = nullptr;  // owned
    ComPtr<IUnknown> m_currentVideoItem;
    CString m_registryKey;  // "-": no registry
    ComPtr<IZorvicAudioProxy> m_captureAudioProxy;
    ComPtr<IZorvicAudioProxy> m_renderAudioProxy;
    CString m_uiColors;
    CString m_channelName;
    std::vector<PendingProperty> m_pendingProperties;  // in arrival order
    ComPtr<IHaldorHostContext> m_hostContext;

    // ---- script calls and the host context (haldor_proxy_script_calls.cpp) ----
    // Their tests give the object a dialog directly, without the notification queue that
    // attaching registers it with.
    friend class HaldorProxyScriptCallsTest;
};

// Makes an automation object (the inner object of an aggregate when `outer` is given) and
// answers riid from it; the class object's CreateInstance.
HRESULT CreateHaldorProxy(IUnknown* outer, REFIID riid, void** out);
