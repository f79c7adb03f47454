// The driver-based virtual camera: follows the kernel camera driver named by its driver id and
// tells it what to show. It is enabled while it follows a driver and has a source to show.
// Shutdown stops following the driver. The dialog owns it and shuts it down in its teardown.
#pragma once

#include "platform/base/types.h"
#include "platform/kernel/critical_section.h"
#include "platform/text/cstring.h"

class CHaldorCamFormatKernel {
public:
    // Follows the driver whose id is the braced GUID text `driverId`, in place of the one it
    // followed; an empty text follows none. The GUID text's parse error for any other text,
    // which leaves the driver as it was.
    HRESULT SetDriverId(const CString& driverId);
    // The text that names what the driver's camera shows.
    void SetSource(const CString& source);
    // Stops following the driver; the camera is then disabled until a driver id is set again.
    void Shutdown();

    CString DriverId();
    bool IsEnabled();

private:
    void UpdateEnabled();

    CCritSec m_lock;
    CString m_driverId;  // under the lock; empty: no driver followed
    CString m_source;    // under the lock
    bool m_enabled = false;
};
