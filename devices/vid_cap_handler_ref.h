// A capture device's auto-update notification: the device signals the event when its own
// controls change (a camera turned on its side, say). The object keeps the registration of the
// notification, so that it is disabled again before the event goes.
#pragma once

#include "devices/ks_event_registration.h"
#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/ks_interfaces.h"

class CVideoSourceVidCapHandlerRef : public ComObject<IUnknown> {
public:
    CVideoSourceVidCapHandlerRef();
    // Disables the notification, when one was enabled, then closes the event.
    ~CVideoSourceVidCapHandlerRef() override;

    // Asks the device behind `control` to signal the event on each auto-update. Nothing when the
    // notification already runs through that control; one enabled through another control is
    // disabled first, so that a device never keeps signalling an event nobody waits for.
    HRESULT EnableNotification(const ComPtr<IKsControl>& control);
    // Disables the notification, when one was enabled, and lets go of its control.
    void DisableNotification() { m_registration.Disable(); }

    HANDLE m_signalEvent;  // auto reset; owned
    // Its control is set once the notification is enabled through it.
    KsEventRegistration m_registration;
};
