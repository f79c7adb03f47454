// What a kernel camera driver client (CVideoDriver, video_driver.h) reports.
#pragma once

#include "platform/base/types.h"

// The receiver of a driver client's reports, in the order of its slots. Every report comes on
// the client's state thread.
class CVideoDeviceNotify {
public:
    virtual void OnDriverStarted() = 0;
    virtual void OnDriverStopped() = 0;
    // The client's device handle was opened, or closed.
    virtual void OnActive() = 0;
    virtual void OnInactive() = 0;
    // `size`: width and height; `format`: the FourCC; `rate`: numerator and denominator.
    virtual void OnFormat(const INT* size, const DWORD* format, const DWORD* rate) = 0;
    // `streaming` is non-zero while a program streams from the driver.
    virtual void OnStateFlag(const BYTE* streaming) = 0;

protected:
    ~CVideoDeviceNotify() = default;
};
