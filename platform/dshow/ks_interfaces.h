// Kernel-streaming property and event access: IKsPropertySet (fixed-size property blocks),
// IKsControl with its request structures, and IKsTopologyInfo for a device's nodes.
#pragma once

#include "platform/com/unknown.h"

constexpr DWORD KSPROPERTY_SUPPORT_GET = 1;
constexpr DWORD KSPROPERTY_SUPPORT_SET = 2;

constexpr ULONG KSPROPERTY_TYPE_GET = 0x00000001;
constexpr ULONG KSPROPERTY_TYPE_SET = 0x00000002;
constexpr ULONG KSPROPERTY_TYPE_SETSUPPORT = 0x00000100;
constexpr ULONG KSPROPERTY_TYPE_BASICSUPPORT = 0x00000200;
constexpr ULONG KSPROPERTY_TYPE_TOPOLOGY = 0x10000000;

constexpr ULONG KSEVENTF_EVENT_HANDLE = 0x00000001;
constexpr ULONG KSEVENT_TYPE_ENABLE = 0x00000001;

// The capture device's own notice that its controls changed (a camera turned on its side).
inline constexpr GUID KSEVENTSETID_VIDCAPTOSTI{
    0xDB47DE20, 0xF628, 0x11D1, {0xBA, 0x41, 0x00, 0xA0, 0xC9, 0x0D, 0x2B, 0x05}};
constexpr ULONG KSEVENT_VIDCAP_AUTO_UPDATE = 1;

// The node type of vendor extension units.
inline constexpr GUID KSNODETYPE_DEV_SPECIFIC{
    0x941C7AC0, 0xC559, 0x11D0, {0x8A, 0x2B, 0x00, 0xA0, 0xC9, 0x25, 0x5A, 0xC1}};
// The pin property set and its category property, read to find capture and preview pins.
inline constexpr GUID AMPROPSETID_Pin{
    0x9B00F101, 0x1567, 0x11D1, {0xB3, 0xF1, 0x00, 0xAA, 0x00, 0x37, 0x61, 0xC5}};
constexpr DWORD AMPROPERTY_PIN_CATEGORY = 0;

struct KSIDENTIFIER {
    GUID Set;
    ULONG Id;
    ULONG Flags;
};
using KSPROPERTY = KSIDENTIFIER;
using KSEVENT = KSIDENTIFIER;
static_assert(sizeof(KSPROPERTY) == 24);

struct KSP_NODE {
    KSPROPERTY Property;
    ULONG NodeId;
    ULONG Reserved;
};
static_assert(sizeof(KSP_NODE) == 32);

struct KSEVENTDATA {
    ULONG NotificationType;
    union {
        struct {
            HANDLE Event;
            ULONG_PTR Reserved[2];
        } EventHandle;
        ULONG_PTR Alignment[3];
    };
};
static_assert(sizeof(KSEVENTDATA) == 32);

struct IKsPropertySet : IUnknown {
    static constexpr InterfaceId<IKsPropertySet> iid{
        {0x31EFAC30, 0x515C, 0x11D0, {0xA9, 0xAA, 0x00, 0xAA, 0x00, 0x61, 0xBE, 0x93}}};

    virtual HRESULT Set(REFGUID set, DWORD id, LPVOID instanceData, DWORD instanceLength,
                        LPVOID propertyData, DWORD dataLength) = 0;
    virtual HRESULT Get(REFGUID set, DWORD id, LPVOID instanceData, DWORD instanceLength,
                        LPVOID propertyData, DWORD dataLength, DWORD* bytesReturned) = 0;
    virtual HRESULT QuerySupported(REFGUID set, DWORD id, DWORD* typeSupport) = 0;
};

struct IKsControl : IUnknown {
    static constexpr InterfaceId<IKsControl> iid{
        {0x28F54685, 0x06FD, 0x11D2, {0xB2, 0x7A, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}}};

    // `property` is a KSPROPERTY or a KSP_NODE (with KSPROPERTY_TYPE_TOPOLOGY), of
    // `propertyLength` bytes.
    virtual HRESULT KsProperty(KSPROPERTY* property, ULONG propertyLength, LPVOID data,
                               ULONG dataLength, ULONG* bytesReturned) = 0;
    // With an event: enables it for the KSEVENTDATA in `data`. Without one: disables the
    // notification that `data` names.
    virtual HRESULT KsEvent(KSEVENT* event, ULONG eventLength, LPVOID data, ULONG dataLength,
                            ULONG* bytesReturned) = 0;
};

struct IKsTopologyInfo : IUnknown {
    static constexpr InterfaceId<IKsTopologyInfo> iid{
        {0x720D4AC0, 0x7533, 0x11D0, {0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00}}};

    virtual HRESULT get_NumNodes(DWORD* count) = 0;
    virtual HRESULT get_NodeType(DWORD index, GUID* nodeType) = 0;
};
