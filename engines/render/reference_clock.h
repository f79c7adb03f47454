// The reference clock: a time base in 100-nanosecond units that media, audio and pacing share.
// Only reading the time is offered; nothing here schedules wake-ups on it.
#pragma once

#include "platform/com/unknown.h"

using REFERENCE_TIME = LONGLONG;

// 100-ns units per millisecond.
constexpr REFERENCE_TIME kReferenceTimePerMillisecond = 10000;

struct IReferenceClock : IUnknown {
    static constexpr InterfaceId<IReferenceClock> iid{
        {0x56A86897, 0x0AD4, 0x11CE, {0xB0, 0x3A, 0x00, 0x20, 0xAF, 0x0B, 0xA7, 0x70}}};

    // The current time. E_POINTER for a null pointer.
    virtual HRESULT GetTime(REFERENCE_TIME* time) = 0;
};
