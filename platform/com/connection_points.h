// Connection points: how an object offers an outgoing (events) interface and how a client
// connects its sink to it. The container finds the connection point by the events interface's
// id; the point holds the advised sinks by cookie.
#pragma once

#include "platform/base/hresult.h"
#include "platform/com/unknown.h"

struct IConnectionPointContainer;

struct IConnectionPoint : IUnknown {
    // {B196B286-BAB4-101A-B69C-00AA00341D07}
    static constexpr InterfaceId<IConnectionPoint> iid{
        {0xB196B286, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}}};

    // The id of the events interface this point fires.
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    // The container the point belongs to, with a reference.
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    // Connects `sink`; *cookie names the connection for Unadvise. E_POINTER for null pointers,
    // CONNECT_E_CANNOTCONNECT for a sink that does not answer the events interface.
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    // CONNECT_E_NOCONNECTION for a cookie that names no connection.
    virtual HRESULT Unadvise(DWORD cookie) = 0;
};

struct IConnectionPointContainer : IUnknown {
    // {B196B284-BAB4-101A-B69C-00AA00341D07}
    static constexpr InterfaceId<IConnectionPointContainer> iid{
        {0xB196B284, 0xBAB4, 0x101A, {0xB6, 0x9C, 0x00, 0xAA, 0x00, 0x34, 0x1D, 0x07}}};

    // The point of the events interface `iid`, with a reference; CONNECT_E_NOCONNECTION when the
    // object has none, E_POINTER for a null out pointer.
    virtual HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point) = 0;
};

// Whether an interface's members report failures through error objects.
struct ISupportErrorInfo : IUnknown {
    // {DF0B3D60-548F-101B-8E65-08002B2BD119}
    static constexpr InterfaceId<ISupportErrorInfo> iid{
        {0xDF0B3D60, 0x548F, 0x101B, {0x8E, 0x65, 0x08, 0x00, 0x2B, 0x2B, 0xD1, 0x19}}};

    // S_OK when the interface's members may set error information, else S_FALSE.
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID iid) = 0;
};
