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
//   haldor_proxy.cpp                  construction, release, dialog building, own keys, CallFunc,
//                                     IDispatch from the type library, error info, connection
//                                     points
//   haldor_proxy_engine_access.cpp    VideoItem, VideoMixer, CreateWatermarkFilter, StreamDrops,
//                                     VideoMixerEngine, Interface get and put
//   haldor_proxy_script_calls.cpp     CallScriptDll, HostContext get and put
#pragma once

#include "control/automation/haldor_events_proxy.h"
#include "control/automation/haldor_interfaces.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CHaldorDlg;
class CContainerDlg;
class CVideoItem;
struct IZorvicAudioProxy;
struct IZorvicScriptDllPropertyBag;

class CHaldorProxy : public ComObject<IHaldor>, public CProxy_IHaldorEvents {
public:
    explicit CHaldorProxy(IUnknown* outer = nullptr);
    ~CHaldorProxy() override;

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

    // Builds the dialog when there is none yet. S_OK when it exists.
    HRESULT EnsureDialog();

    // ---- Engine object access (haldor_proxy_engine_access.cpp) ----
    // The current video item object is released; for an item, a new scene item object over it
    // (haldor_video_item.h) becomes the current one. S_OK for none; the object's failure, with
    // no current one, when it cannot be made.
    HRESULT SetCurrentVideoItem(CVideoItem* item);
    ComPtr<IUnknown> CurrentVideoItem() const { return m_currentVideoItem; }
    // ---- End of engine object access ----

    // The dialog this object drives; null before it is built.
    CHaldorDlg* Dialog() const { return m_dialog; }

private:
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
    ComPtr<IHaldorHostContext> m_hostContext;
};
