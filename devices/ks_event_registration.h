// A kernel-streaming event notification enabled on a device: the event handle the device signals
// and the device control the notification was enabled through. Whoever enables one disables it
// before the event goes, so that a device never signals a handle nobody owns.
#pragma once

#include "platform/base/types.h"
#include "platform/com/com_object.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/ks_interfaces.h"

class KsEventRegistration {
public:
    // Disables the notification (IKsControl::KsEvent without an event, naming the handle in a
    // KSEVENTDATA), then lets go of the control. Nothing without a control. The event handle is
    // not closed here: it is its owner's.
    void Disable();

    HANDLE m_event = nullptr;      // not owned
    ComPtr<IKsControl> m_control;  // one reference, set once the notification is enabled
};

// A registration as a counted object, as shared device entries hold the events of a device's
// own encoder.
class CKsEventRegistrationRef : public ComObject<IUnknown> {
public:
    KsEventRegistration m_registration;
};

// The notification data that names `event`.
KSEVENTDATA EventHandleNotification(HANDLE event);
