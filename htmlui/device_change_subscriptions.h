// The frames of a page that asked to hear of device interfaces arriving and going
// ("OnDeviceChange"), and the window's registration for those notices. Page calls change both
// from the browser component's threads while the window thread reads them, so one lock covers
// both: a frame that subscribes while the last one leaves either keeps the registration or makes
// a new one, never ends up without.
#pragma once

#include <set>
#include <vector>

#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"
#include "platform/ui/device_notices.h"

class DeviceChangeSubscriptions {
public:
    DeviceChangeSubscriptions() = default;
    ~DeviceChangeSubscriptions() { EndRegistration(); }
    DeviceChangeSubscriptions(const DeviceChangeSubscriptions&) = delete;
    DeviceChangeSubscriptions& operator=(const DeviceChangeSubscriptions&) = delete;

    // Adds the frame (the main frame is the empty name; a frame added twice is kept once) and,
    // when there is no registration yet, registers `window` for the notices of every interface
    // class. Whether a registration exists afterwards.
    bool Subscribe(HWND window, const CString& frame);
    // Removes the frame; once no frame is left the registration ends (it is forgotten only when
    // ending it succeeds). Whether no registration remains.
    bool Unsubscribe(const CString& frame);
    // Ends the registration and forgets it whatever the system answers: the window is going, and
    // its notices with it. The frames stay.
    void EndRegistration();
    // The frames to tell of a device change: none while no registration exists, since only a
    // registered window may take a WM_DEVICECHANGE for one of its subscribers.
    std::vector<CString> FramesToTell() const;
    bool IsRegistered() const;

private:
    mutable CCritSec m_lock;
    std::set<CString> m_frames;           // under m_lock
    HDEVNOTIFY m_registration = nullptr;  // under m_lock
};
