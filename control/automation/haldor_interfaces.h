// The automation interfaces of the program's type library, as C++ interfaces in slot order. The
// automation object answers IHaldor, the scene item object IHaldorVideoItem; the two custom
// interfaces are implemented by automation clients, which the program calls back through them.
// The tables that describe them to IDispatch callers and to the automation transport are in
// haldor_type_library.h.
#pragma once

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/dispatch.h"
#include "platform/com/safe_array.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"
#include "platform/text/bstr.h"

// The events interface's id, which clients advise their sinks for.
// {67D92FAE-5394-4AE8-979E-E7A3CF62B3C9}
inline constexpr IID DIID__IHaldorEvents{
    0x67D92FAE, 0x5394, 0x4AE8, {0x97, 0x9E, 0xE7, 0xA3, 0xCF, 0x62, 0xB3, 0xC9}};

// Implemented by an automation client: receives the answers of a plug-in or host call.
struct IHaldorScriptDllContext : IUnknown {
    static constexpr InterfaceId<IHaldorScriptDllContext> iid{
        {0x4A05B64D, 0x4158, 0x48D9, {0xB8, 0x4B, 0x85, 0x67, 0xA4, 0x3D, 0xD5, 0x0C}}};

    virtual HRESULT Callback(BSTR bstrFunc, SAFEARRAY* Params) = 0;
    // *pEvBreak: an event of this process that is set once the context can no longer call back.
    virtual HRESULT IsValid(INT_PTR* pEvBreak) = 0;
};

// Implemented by an automation client: functions of the client that pages and plug-ins call.
struct IHaldorHostContext : IUnknown {
    static constexpr InterfaceId<IHaldorHostContext> iid{
        {0x4B27EEFA, 0xFDF5, 0x4150, {0xA9, 0xDC, 0xEF, 0x9F, 0xFB, 0x94, 0xF3, 0x47}}};

    virtual HRESULT Call(BSTR bstrFunc, SAFEARRAY* Params, IHaldorScriptDllContext* pCallback) = 0;
};

// A scene item as automation clients see it.
struct IHaldorVideoItem : IDispatch {
    static constexpr InterfaceId<IHaldorVideoItem> iid{
        {0x6598E8C6, 0xCE22, 0x45D7, {0xB5, 0x92, 0x41, 0xBB, 0x55, 0xA9, 0xC5, 0xE3}}};

    virtual HRESULT get_Property(BSTR prop, BSTR* pVal) = 0;      // dispatch id 1
    virtual HRESULT put_Property(BSTR prop, BSTR value) = 0;      // dispatch id 1
    virtual HRESULT get_Interface(BSTR Id, IUnknown** pVal) = 0;  // dispatch id 2
    virtual HRESULT put_Interface(BSTR Id, IUnknown* value) = 0;  // dispatch id 2
};

// The automation object's interface.
struct IHaldor : IDispatch {
    static constexpr InterfaceId<IHaldor> iid{
        {0x6778ACA2, 0x78C1, 0x4BAF, {0x88, 0xA2, 0x3C, 0x73, 0x89, 0x19, 0x20, 0x0E}}};

    virtual HRESULT get_Property(BSTR prop, BSTR* pVal) = 0;             // 5
    virtual HRESULT put_Property(BSTR prop, BSTR value) = 0;             // 5
    virtual HRESULT CallFunc(BSTR func, BSTR args) = 0;                  // 6
    virtual HRESULT get_VideoItem(IUnknown** pVal) = 0;                  // 7
    virtual HRESULT get_VideoMixer(IUnknown** pVal) = 0;                 // 8
    virtual HRESULT CreateWatermarkFilter(IUnknown** pVal) = 0;          // 9
    virtual HRESULT get_StreamDrops(BSTR Channel, IUnknown** pVal) = 0;  // 10
    virtual HRESULT get_VideoMixerEngine(IUnknown** pVal) = 0;           // 11
    virtual HRESULT get_Interface(BSTR Id, IUnknown** pVal) = 0;         // 12
    virtual HRESULT put_Interface(BSTR Id, IUnknown* value) = 0;         // 12
    virtual HRESULT CallScriptDll(BSTR ScriptId, VARIANT_BOOL ScriptEx, IUnknown* pCtx, BSTR func,
                                  SAFEARRAY* Params, BSTR* Ret) = 0;  // 13
    virtual HRESULT get_HostContext(IHaldorHostContext** pVal) = 0;   // 14
    virtual HRESULT put_HostContext(IHaldorHostContext* value) = 0;   // 14
};

// Dispatch ids of IHaldor's members.
enum HaldorDispid : DISPID {
    kDispidProperty = 5,
    kDispidCallFunc = 6,
    kDispidVideoItem = 7,
    kDispidVideoMixer = 8,
    kDispidCreateWatermarkFilter = 9,
    kDispidStreamDrops = 10,
    kDispidVideoMixerEngine = 11,
    kDispidInterface = 12,
    kDispidCallScriptDll = 13,
    kDispidHostContext = 14,
};

// Dispatch ids of IHaldorVideoItem's members.
enum HaldorVideoItemDispid : DISPID {
    kDispidItemProperty = 1,
    kDispidItemInterface = 2,
};

// Ids that number the custom interfaces' slots for the automation transport.
enum HaldorCustomSlot : DISPID {
    kSlotScriptDllCallback = 1,
    kSlotScriptDllIsValid = 2,
    kSlotHostCall = 1,
};

// The remote face of an engine object (the render engine, a view's render objects, an output's
// graph objects): automation clients in other processes reach engine objects only through it,
// by value paths and part names. It exists only as a dispatch interface of the type library.
// {C0B5E1A2-7D44-4F0B-9B1E-52A7D3E6F481}
inline constexpr IID IID_IHaldorEngineObject{
    0xC0B5E1A2, 0x7D44, 0x4F0B, {0x9B, 0x1E, 0x52, 0xA7, 0xD3, 0xE6, 0xF4, 0x81}};

enum HaldorEngineObjectDispid : DISPID {
    kDispidEngineGetValue = 1,     // (path) -> text
    kDispidEngineSetValue = 2,     // (path, text)
    kDispidEngineFindPart = 3,     // (name) -> object
    kDispidEngineGrabPicture = 4,  // () -> passed descriptor: a memory file holding the picture
                                   // block (BITMAPINFOHEADER, then the pixels)
};
