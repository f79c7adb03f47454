// The automation object's members that hand out objects of the running program (the objects
// themselves are found in dialog_object_ids.h), its current video item and the two audio proxy
// objects a client gives.
#include "app/main_dialog.h"
#include "control/automation/dialog_object_ids.h"
#include "control/automation/haldor_proxy.h"
#include "control/automation/haldor_video_item.h"
#include "engines/companions/companion_interfaces.h"
#include "items/video_item.h"

namespace {

// Stores the object's answer for the audio proxy interface (none when it answers none).
void StoreAudioProxy(ComPtr<IZorvicAudioProxy>& slot, IUnknown* value) {
    slot.Reset();
    if (value != nullptr) {
        value->QueryInterface(uuidof<IZorvicAudioProxy>(),
                              reinterpret_cast<void**>(slot.GetAddressOf()));
    }
}

}  // namespace

HRESULT CHaldorProxy::SetCurrentVideoItem(CVideoItem* item) {
    m_currentVideoItem.Reset();
    if (item == nullptr) {
        return S_OK;
    }
    ComPtr<IHaldorVideoItem> object;
    const HRESULT hr = CreateVideoItemObject(item, uuidof<IHaldorVideoItem>(),
                                             reinterpret_cast<void**>(object.GetAddressOf()));
    m_currentVideoItem = object;
    return hr;
}

HRESULT CHaldorProxy::get_VideoItem(IUnknown** pVal) {
    if (pVal == nullptr) {
        return E_POINTER;
    }
    if (!m_currentVideoItem) {
        return E_UNEXPECTED;
    }
    return m_currentVideoItem->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(pVal));
}

HRESULT CHaldorProxy::get_VideoMixer(IUnknown** pVal) {
    if (pVal == nullptr) {
        return E_POINTER;
    }
    return m_dialog != nullptr ? GetProgramWatermarkLayer(*m_dialog, pVal) : E_UNEXPECTED;
}

HRESULT CHaldorProxy::CreateWatermarkFilter(IUnknown** pVal) {
    return NewWatermarkFilter(pVal);
}

HRESULT CHaldorProxy::get_StreamDrops(BSTR Channel, IUnknown** pVal) {
    if (Channel == nullptr || pVal == nullptr) {
        return E_POINTER;
    }
    return m_dialog != nullptr ? m_dialog->GetOutputStatsObject(Channel, pVal) : E_UNEXPECTED;
}

HRESULT CHaldorProxy::get_VideoMixerEngine(IUnknown** pVal) {
    if (pVal == nullptr) {
        return E_POINTER;
    }
    return m_dialog != nullptr ? GetDialogObjectById(*m_dialog, u"mixerengine", GetOwner(), pVal)
                               : E_UNEXPECTED;
}

HRESULT CHaldorProxy::get_Interface(BSTR Id, IUnknown** pVal) {
    if (Id == nullptr || pVal == nullptr) {
        return E_POINTER;
    }
    if (m_dialog == nullptr) {
        return E_UNEXPECTED;
    }
    CString key(Id);
    key.MakeLower();
    if (key == u"videoitem") {
        return get_VideoItem(pVal);
    }
    return GetDialogObjectById(*m_dialog, Id, GetOwner(), pVal);
}

HRESULT CHaldorProxy::put_Interface(BSTR Id, IUnknown* value) {
    if (Id == nullptr) {
        return E_POINTER;
    }
    CString key(Id);
    key.MakeLower();
    if (key == u"audioproxy:capture") {
        StoreAudioProxy(m_captureAudioProxy, value);
        return S_OK;
    }
    if (key == u"audioproxy:render") {
        StoreAudioProxy(m_renderAudioProxy, value);
        return S_OK;
    }
    return E_INVALIDARG;
}
