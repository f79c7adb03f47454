// Core Audio: the endpoint enumerator, endpoints and their collections, change notifications,
// the audio client with its capture and render streams, its clock and volume services, and the
// device topology's connectors. Only the operations the program calls are declared, in their
// published order.
//
// Streams are shared-mode streams of 32-bit float samples. An endpoint's sound is the machine's
// sound server's when the program found one (sound_server.h), otherwise simulated
// (simulated_endpoint_sound.h). Stream times ("QPC positions") are the platform clock's, in
// 100-ns units.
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
constexpr HRESULT AUDCLNT_E_NOT_INITIALIZED = MakeHresult(0x88890001);
constexpr HRESULT AUDCLNT_E_ALREADY_INITIALIZED = MakeHresult(0x88890002);
constexpr HRESULT AUDCLNT_E_WRONG_ENDPOINT_TYPE = MakeHresult(0x88890003);
constexpr HRESULT AUDCLNT_E_DEVICE_INVALIDATED = MakeHresult(0x88890004);
constexpr HRESULT AUDCLNT_E_NOT_STOPPED = MakeHresult(0x88890005);
constexpr HRESULT AUDCLNT_E_BUFFER_TOO_LARGE = MakeHresult(0x88890006);
constexpr HRESULT AUDCLNT_E_OUT_OF_ORDER = MakeHresult(0x88890007);
constexpr HRESULT AUDCLNT_E_UNSUPPORTED_FORMAT = MakeHresult(0x88890008);
constexpr HRESULT AUDCLNT_E_INVALID_SIZE = MakeHresult(0x88890009);
constexpr HRESULT AUDCLNT_E_SERVICE_NOT_RUNNING = MakeHresult(0x88890010);
constexpr HRESULT AUDCLNT_E_BUFFER_SIZE_ERROR = MakeHresult(0x88890016);
constexpr HRESULT AUDCLNT_S_BUFFER_EMPTY = MakeHresult(0x08890001);

enum AUDCLNT_SHAREMODE { AUDCLNT_SHAREMODE_SHARED = 0, AUDCLNT_SHAREMODE_EXCLUSIVE = 1 };
// Initialize flags: capture what a render endpoint plays.
constexpr DWORD AUDCLNT_STREAMFLAGS_LOOPBACK = 0x00020000;
// Capture packet flags.
constexpr DWORD AUDCLNT_BUFFERFLAGS_DATA_DISCONTINUITY = 0x1;
constexpr DWORD AUDCLNT_BUFFERFLAGS_SILENT = 0x2;
// Render buffer flags: the frames released are silence, whatever the buffer holds.
constexpr DWORD AUDCLNT_BUFFERFLAGS_RENDER_SILENT = 0x2;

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

    // Opens the client's stream: shared mode only; 32-bit float samples (tag 3, or extensible
    // float) of 1 to 8 channels at 8000 to 192000 frames a second. `bufferDuration` (100 ns)
    // bounds what the stream holds: a render stream takes that much ahead of what plays, a
    // capture stream keeps that much for its reader and forgets the oldest beyond it (the next
    // packet then says DATA_DISCONTINUITY). AUDCLNT_STREAMFLAGS_LOOPBACK on a render endpoint
    // captures what it plays. AUDCLNT_E_ALREADY_INITIALIZED for a second call,
    // AUDCLNT_E_UNSUPPORTED_FORMAT, AUDCLNT_E_WRONG_ENDPOINT_TYPE (loopback of a capture
    // endpoint), AUDCLNT_E_DEVICE_INVALIDATED when the endpoint is gone.
    virtual HRESULT Initialize(AUDCLNT_SHAREMODE shareMode, DWORD streamFlags,
                               REFERENCE_TIME bufferDuration, REFERENCE_TIME periodicity,
                               const WAVEFORMATEX* format, const GUID* sessionGuid) = 0;
    // Frames the stream holds at most.
    virtual HRESULT GetBufferSize(UINT32* frames) = 0;
    // How long after it is written a render frame is heard, beyond the frames queued before it;
    // how long a capture frame takes to reach the reader.
    virtual HRESULT GetStreamLatency(REFERENCE_TIME* latency) = 0;
    // Render: frames written and not yet played. Capture: frames waiting for the reader.
    virtual HRESULT GetCurrentPadding(UINT32* frames) = 0;
    // The shared-mode format as task memory the caller frees: a WAVEFORMATEXTENSIBLE when the
    // format is extensible (cbSize 22), otherwise a WAVEFORMATEX.
    virtual HRESULT GetMixFormat(WAVEFORMATEX** format) = 0;
    virtual HRESULT Start() = 0;
    virtual HRESULT Stop() = 0;
    // Forgets what the stopped stream holds. AUDCLNT_E_NOT_STOPPED while it runs.
    virtual HRESULT Reset() = 0;
    // Before Initialize: IAudioStreamVolume or ISimpleAudioVolume of the endpoint (its own
    // volume and mute). After: those of the stream, and IAudioRenderClient or
    // IAudioCaptureClient by the stream's direction, and IAudioClock.
    virtual HRESULT GetService(REFIID riid, void** out) = 0;
};

struct IAudioRenderClient : IUnknown {
    static constexpr InterfaceId<IAudioRenderClient> iid{
        {0xF294ACFC, 0x3146, 0x4483, {0xA7, 0xBF, 0xAD, 0xDC, 0xA7, 0xC2, 0x60, 0xE2}}};

    // Room for `frames` frames, valid until ReleaseBuffer. AUDCLNT_E_BUFFER_TOO_LARGE when they
    // do not fit beside the padding; AUDCLNT_E_OUT_OF_ORDER while a buffer is out.
    virtual HRESULT GetBuffer(UINT32 frames, BYTE** data) = 0;
    // Queues the first `frames` frames of the buffer behind what the stream holds.
    virtual HRESULT ReleaseBuffer(UINT32 frames, DWORD flags) = 0;
};

struct IAudioCaptureClient : IUnknown {
    static constexpr InterfaceId<IAudioCaptureClient> iid{
        {0xC8ADBD64, 0xE71E, 0x48A0, {0xA4, 0xDE, 0x18, 0x5C, 0x39, 0x5C, 0xD3, 0x17}}};

    // The oldest packet, valid until ReleaseBuffer: its frames, flags, its first frame's index
    // in the stream and the time that frame was heard (100 ns on the platform clock; may
    // be null). AUDCLNT_S_BUFFER_EMPTY with 0 frames when nothing waits.
    virtual HRESULT GetBuffer(BYTE** data, UINT32* frames, DWORD* flags, UINT64* devicePosition,
                              UINT64* qpcPosition) = 0;
    // Ends the reading of the packet GetBuffer gave (all of it, or 0 frames to keep it).
    virtual HRESULT ReleaseBuffer(UINT32 frames) = 0;
    // The frames of the next packet; 0 when none waits.
    virtual HRESULT GetNextPacketSize(UINT32* frames) = 0;
};

struct IAudioClock : IUnknown {
    static constexpr InterfaceId<IAudioClock> iid{
        {0xCD63314F, 0x3FBA, 0x4A1B, {0x81, 0x2C, 0xEF, 0x96, 0x35, 0x87, 0x28, 0xE7}}};

    // Position units a second: the stream's frames a second.
    virtual HRESULT GetFrequency(UINT64* frequency) = 0;
    // The frames of the stream heard so far, and when that was so (100 ns on the platform
    // clock; may be null).
    virtual HRESULT GetPosition(UINT64* position, UINT64* qpcPosition) = 0;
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
