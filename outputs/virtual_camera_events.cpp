#include "outputs/virtual_camera_events.h"

#include <utility>

#include "app/dialog_ui_event.h"
#include "app/main_dialog.h"

HRESULT PostVirtualCameraEvent(CHaldorDlg* dialog, INT kind, const CString& name,
                               const VirtualCameraEventFill& fill,
                               ComPtr<CHaldorDlgUIEvent>* posted) {
    if (dialog == nullptr) {
        return E_UNEXPECTED;
    }
    ComPtr<CHaldorDlgUIEvent> event;
    HRESULT hr = CHaldorDlgUIEvent::Create(event.GetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    event->Code = kind;
    event->m_text1 = name;
    event->m_owner = dialog;
    if (fill) {
        fill(*event.Get());
    }
    hr = dialog->m_uiEvents.PostUIEvent(event.Get());
    if (SUCCEEDED(hr) && posted != nullptr) {
        *posted = std::move(event);
    }
    return hr;
}

bool VirtualCameraEventSlots::AmendWaiting(ComPtr<CHaldorDlgUIEvent>& slot,
                                           const VirtualCameraEventFill& change) {
    if (slot && m_dialog->m_uiEvents.ChangeQueued(slot.Get(), [&] {
            if (change) {
                change(*slot.Get());
            }
        })) {
        return true;
    }
    slot.Reset();  // taken by the window thread: nothing more to change in it
    return false;
}

VirtualCameraEventSlots::VirtualCameraEventSlots(CHaldorDlg* dialog, const CString& name)
    : m_dialog(dialog), m_name(name) {}

VirtualCameraEventSlots::~VirtualCameraEventSlots() = default;

HRESULT VirtualCameraEventSlots::Post(INT kind, const VirtualCameraEventFill& fill,
                                      ComPtr<CHaldorDlgUIEvent>& slot) {
    slot.Reset();
    return PostVirtualCameraEvent(m_dialog, kind, m_name, fill, &slot);
}

HRESULT VirtualCameraEventSlots::Removed() {
    const auto intoRemoval = [](CHaldorDlgUIEvent& event) {
        event.Code = CHaldorDlgUIEvent::kVirtualCameraClientRemoved;
    };
    if (AmendWaiting(m_added, intoRemoval)) {
        return S_OK;
    }
    if (AmendWaiting(m_removed)) {
        return S_OK;
    }
    // An activation still waiting runs before this removal: later ones come after it.
    m_activated.Reset();
    return Post(CHaldorDlgUIEvent::kVirtualCameraClientRemoved, {}, m_removed);
}

HRESULT VirtualCameraEventSlots::Added(const VirtualCameraEventFill& fill) {
    const auto intoOutput = [&fill](CHaldorDlgUIEvent& event) {
        event.Code = CHaldorDlgUIEvent::kVirtualCameraClientAdded;
        fill(event);
    };
    if (AmendWaiting(m_added, intoOutput)) {
        return S_OK;
    }
    Removed();
    m_activated.Reset();
    return Post(CHaldorDlgUIEvent::kVirtualCameraClientAdded, fill, m_added);
}

HRESULT VirtualCameraEventSlots::Activated(const VirtualCameraEventFill& fill) {
    if (AmendWaiting(m_activated, fill)) {
        return S_OK;
    }
    return Post(CHaldorDlgUIEvent::kVirtualCameraClientActivated, fill, m_activated);
}
