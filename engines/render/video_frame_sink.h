// The frame sink a "video" object answers: media graphs attach it as "Render:VMR9Allocator" and
// push their decoded frames into it from their own thread. The object keeps the latest frame as
// its picture. Declared apart from the engine header so that graphs can include it beside the
// media interfaces (times are plain 100-ns counts here).
#pragma once

#include "platform/com/unknown.h"

struct IVideoFrameSink : IUnknown {
    // {8D5148EA-3F5D-46CF-9DF1-D1B896EEDB1F}
    static constexpr InterfaceId<IVideoFrameSink> iid{
        {0x8D5148EA, 0x3F5D, 0x46CF, {0x9D, 0xF1, 0xD1, 0xB8, 0x96, 0xEE, 0xDB, 0x1F}}};

    // Slot 3. A stream of frames of this size begins. E_INVALIDARG for a side below 1 or beyond
    // what the engine composes.
    virtual HRESULT StartStream(LONG width, LONG height) = 0;
    // Slot 4. One frame of the started size: top-down BGRA rows, straight alpha, width × height
    // × 4 bytes. E_UNEXPECTED before StartStream, E_INVALIDARG for any other byte count. `time`:
    // the frame's time in its stream. The frame counts as due when it arrives.
    virtual HRESULT DeliverFrame(LONGLONG time, const BYTE* pixels, LONG byteCount) = 0;
    // Slot 5. The stream ended; the last frame stays the object's picture.
    virtual HRESULT EndStream() = 0;
    // Slot 6. As DeliverFrame, for a frame due at `due` on the platform clock (100 ns), so that
    // whoever takes pictures of it can tell how long it took to reach them.
    virtual HRESULT DeliverFrameDue(LONGLONG time, LONGLONG due, const BYTE* pixels,
                                    LONG byteCount) = 0;
};
