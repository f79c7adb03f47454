// Core Audio: the endpoint enumerator, endpoints and their collections, change notifications,
// the audio client's mix format and volume services, and the device topology's connectors.
// Only the operations the host calls are declared, in their published order.
#pragma once

#include "platform/com/unknown.h"
#include "platform/coreaudio/property_store.h"
#include "platform/dshow/media_type.h"

enum EDataFlow { eRender = 0, eCapture = 1, eAll = 2 };
enum ERole { eConsole = 0, eMultimedia = 1, eCommunications = 2 };

constexpr DWORD DEVICE_STATE_ACTIVE = 0x1;
constexpr DWORD DEVICE_STATE_DISABLED = 0x2;
constexpr DWORD DEVICE_STATE_NOTPRESENT = 0x4;
constexpr DWORD DEVICE_STATE_UNPLUGGED = 0x8;
constexpr DWORD DEVICEMASK_ALL = 0xF;

constexpr HRESULT E_NOTFOUND = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
constexpr HRESULT AUDCLNT_E_DEVICE_INVALIDATED = MakeHresult(0x88890004);

inline constexpr CLSID CLSID_MMDeviceEnumerator{
    0xBCDE0395, 0xE52F, 0x467C, {0x8E, 0x3D, 0xC4, 0x57, 0x92, 0x91, 0x69, 0x2E}};

struct IMMNotificationClient : IUnknown {
    static constexpr InterfaceId<IMMNotificationClient> iid{
        {0x7991EEC9, 0x7E89, 0x4D85, {0x83, 0x90, 0x6C, 0x70, 0x3C, 0xEC, 0x60, 0xC0}}};

    virtual HRESULT OnDeviceStateChanged(LPCWSTR deviceId, DWORD newState) = 0;
    virtual HRESULT OnDeviceAdded(LPCWSTR deviceId) = 0;
    virtual HRESULT OnDeviceRemoved(LPCWSTR deviceId) = 0;
    // deviceId is null when the role is left without a default.
    virtual HRESULT OnDefaultDeviceChanged(EDataFlow flow, ERole role, LPCWSTR deviceId) = 0;
    virtual HRESULT OnPropertyValueChanged(LPCWSTR deviceId, const PROPERTYKEY key) = 0;
};

struct IMMDevice : IUnknown {
    static constexpr InterfaceId<IMMDevice> iid{
        {0xD666063F, 0x1587, 0x4E43, {0x81, 0xF1, 0xB9, 0x48, 0xE8, 0x07, 0x36, 0x3F}}};

    // IAudioClient or IDeviceTopology of the endpoint.
    virtual HRESULT Activate(REFIID riid, DWORD clsctx, PROPVARIANT* parameters, void** out) = 0;
    virtual HRESULT OpenPropertyStore(DWORD access, IPropertyStore** store) = 0;
    // The id as task memory the caller frees.
    virtual HRESULT GetId(LPWSTR* id) = 0;
    virtual HRESULT GetState(DWORD* state) = 0;
};

struct IMMEndpoint : IUnknown {
    static constexpr InterfaceId<IMMEndpoint> iid{
        {0x1BE09788, 0x6894, 0x4089, {0x85, 0x86, 0x9A, 0x2A, 0x6C, 0x26, 0x5A, 0xC5}}};

    virtual HRESULT GetDataFlow(EDataFlow* flow) = 0;
};

struct IMMDeviceCollection : IUnknown {
    static constexpr InterfaceId<IMMDeviceCollection> iid{
        {0x0BD7A1BE, 0x7A1A, 0x44DB, {0x83, 0x97, 0xCC, 0x53, 0x92, 0x38, 0x7B, 0x5E}}};

    virtual HRESULT GetCount(UINT* count) = 0;
    virtual HRESULT Item(UINT index, IMMDevice** device) = 0;
};

struct IMMDeviceEnumerator : IUnknown {
    static constexpr InterfaceId<IMMDeviceEnumerator> iid{
        {0xA95664D2, 0x9614, 0x4F35, {0xA7, 0x46, 0xDE, 0x8D, 0xB6, 0x36, 0x17, 0xE6}}};

    // The endpoints of the flow (eAll for both) whose state is in the mask, in catalogue order.
    virtual HRESULT EnumAudioEndpoints(EDataFlow flow, DWORD stateMask,
                                       IMMDeviceCollection** devices) = 0;
    // E_NOTFOUND when the role has no default endpoint of that flow.
    virtual HRESULT GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** device) = 0;
    // An endpoint, or the device an endpoint's connector leads to; E_NOTFOUND for other ids.
    virtual HRESULT GetDevice(LPCWSTR id, IMMDevice** device) = 0;
    // Callbacks come on the thread that changed the catalogue, with no platform lock held.
    virtual HRESULT RegisterEndpointNotificationCallback(IMMNotificationClient* client) = 0;
    virtual HRESULT UnregisterEndpointNotificationCallback(IMMNotificationClient* client) = 0;
};

struct IAudioClient : IUnknown {
    static constexpr InterfaceId<IAudioClient> iid{
        {0x1CB9AD4C, 0xDBFA, 0x4C32, {0xB1, 0x78, 0xC2, 0xF5, 0x68, 0xA7, 0x03, 0xB2}}};

    // The shared-mode format as task memory the caller frees: a WAVEFORMATEXTENSIBLE when the
    // format is extensible (cbSize 22), otherwise a WAVEFORMATEX.
    virtual HRESULT GetMixFormat(WAVEFORMATEX** format) = 0;
    // IAudioStreamVolume or ISimpleAudioVolume.
    virtual HRESULT GetService(REFIID riid, void** out) = 0;
};

struct IAudioStreamVolume : IUnknown {
    static constexpr InterfaceId<IAudioStreamVolume> iid{
        {0x93014887, 0x242D, 0x4068, {0x8A, 0x15, 0xCF, 0x5E, 0x93, 0xB9, 0x0F, 0xE3}}};

    virtual HRESULT GetChannelCount(UINT* count) = 0;
    virtual HRESULT SetChannelVolume(UINT index, const float level) = 0;
    virtual HRESULT GetChannelVolume(UINT index, float* level) = 0;
    virtual HRESULT SetAllVolumes(UINT count, const float* levels) = 0;
    virtual HRESULT GetAllVolumes(UINT count, float* levels) = 0;
};

struct ISimpleAudioVolume : IUnknown {
    static constexpr InterfaceId<ISimpleAudioVolume> iid{
        {0x87CE5498, 0x68D6, 0x44E5, {0x92, 0x15, 0x6D, 0xA4, 0x7E, 0xF8, 0x83, 0xD8}}};

    virtual HRESULT SetMasterVolume(float level, const GUID* eventContext) = 0;
    virtual HRESULT GetMasterVolume(float* level) = 0;
    virtual HRESULT SetMute(BOOL mute, const GUID* eventContext) = 0;
    virtual HRESULT GetMute(BOOL* mute) = 0;
};

struct IConnector : IUnknown {
    static constexpr InterfaceId<IConnector> iid{
        {0x9C2C4058, 0x23F5, 0x41DE, {0x87, 0x7A, 0xDF, 0x3A, 0xF2, 0x36, 0xA0, 0x9E}}};

    // The id (task memory) of the device at the other end; E_NOTFOUND when unconnected.
    virtual HRESULT GetDeviceIdConnectedTo(LPWSTR* deviceId) = 0;
};

struct IDeviceTopology : IUnknown {
    static constexpr InterfaceId<IDeviceTopology> iid{
        {0x2A07407E, 0x6497, 0x4A18, {0x97, 0x87, 0x32, 0xF7, 0x9B, 0xD0, 0xD9, 0x8F}}};

    virtual HRESULT GetConnectorCount(UINT* count) = 0;
    virtual HRESULT GetConnector(UINT index, IConnector** connector) = 0;
};

// Registers CLSID_MMDeviceEnumerator in the class table.
void RegisterCoreAudioClasses();
