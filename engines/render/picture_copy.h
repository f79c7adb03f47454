// The copy of an object's picture into the caller's own memory, which every render object
// answers beside IRenderObject. A recording takes the program's picture once per frame: with
// GrabPicture that costs a fresh block and a second copy each time, with CopyPicture the
// recording copies once into buffers it keeps. Declared apart from the engine header so that
// graphs can include it beside the media interfaces.
#pragma once

#include "platform/com/unknown.h"

struct IRenderPictureCopy : IUnknown {
    // {5C0E51B2-7A1D-4B8E-9F26-3D4A61C8B0E7}
    static constexpr InterfaceId<IRenderPictureCopy> iid{
        {0x5C0E51B2, 0x7A1D, 0x4B8E, {0x9F, 0x26, 0x3D, 0x4A, 0x61, 0xC8, 0xB0, 0xE7}}};

    // Slot 3. The picture GrabPicture would give (the last composition, composed on demand
    // when there is none yet): its size in *width and *height, and, when `capacity` bytes hold
    // its width × height × 4, its top-down 32-bit rows (stride width × 4) in `pixels`: S_OK.
    // S_FALSE with the size set and nothing copied when they do not fit (`pixels` may then be
    // null); the caller makes room and asks again. E_FAIL when the object has no picture.
    // `serial` (may be null) receives the number that names the picture's content in this
    // process: copies given the same number hold the same pixels, so that outputs of one
    // composition can share what they make of a picture. 0 when the object cannot tell (any
    // object but a scene). `newestFrame` (may be null) receives when the newest frame of a graph
    // or a browser that the picture shows was due (platform clock, 100 ns), 0 when it shows none:
    // how long pictures take to reach whoever copies them.
    virtual HRESULT CopyPicture(BYTE* pixels, LONGLONG capacity, LONG* width, LONG* height,
                                ULONGLONG* serial, LONGLONG* newestFrame) = 0;
};
