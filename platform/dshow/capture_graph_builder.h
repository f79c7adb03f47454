// The capture graph builder's pin search, and the pin categories it matches.
#pragma once

#include "platform/dshow/filter_interfaces.h"

inline constexpr CLSID CLSID_CaptureGraphBuilder2{
    0xBF87B6E1, 0x8C27, 0x11D0, {0xB3, 0xF0, 0x00, 0xAA, 0x00, 0x37, 0x61, 0xC5}};

inline constexpr GUID PIN_CATEGORY_CAPTURE{
    0xFB6C4281, 0x0353, 0x11D1, {0x90, 0x5F, 0x00, 0x00, 0xC0, 0xCC, 0x16, 0xBA}};
inline constexpr GUID PIN_CATEGORY_PREVIEW{
    0xFB6C4282, 0x0353, 0x11D1, {0x90, 0x5F, 0x00, 0x00, 0xC0, 0xCC, 0x16, 0xBA}};

struct ICaptureGraphBuilder2 : IUnknown {
    static constexpr InterfaceId<ICaptureGraphBuilder2> iid{
        {0x93E5A4E0, 0x2D50, 0x11D2, {0xAB, 0xFA, 0x00, 0xA0, 0xC9, 0xC6, 0xE3, 0x8D}}};

    // The index-th pin of `source` (a filter, or a pin which must itself match) with the
    // direction, pin category (none: any) and major media type (none: any), and when
    // `unconnected` only among pins not connected. E_FAIL when there is none.
    virtual HRESULT FindPin(IUnknown* source, PIN_DIRECTION direction, const GUID* category,
                            const GUID* type, BOOL unconnected, int index, IPin** pin) = 0;
};

// Registers CLSID_CaptureGraphBuilder2 in the class table.
void RegisterCaptureGraphBuilder();
