// The system-audio capture companion's interfaces: the companion itself (start with a format),
// the registration of the host's stream callback, the callback, and the captured buffers the
// callback receives. The companion also answers IMMDeviceCollection with the one render
// endpoint whose streams it captures.
#pragma once

#include "platform/coreaudio/core_audio_interfaces.h"

// {6E1C46F8-4300-4E98-A2BC-4846B14D0E20}
inline constexpr CLSID CLSID_ZorvicSystemAudioCapture{
    0x6E1C46F8, 0x4300, 0x4E98, {0xA2, 0xBC, 0x48, 0x46, 0xB1, 0x4D, 0x0E, 0x20}};

// One captured buffer of a stream.
struct IZorvicAudioCaptureBuffer : IUnknown {
    // {D1069D32-11FB-4757-AC47-B331452FF8AA}
    static constexpr InterfaceId<IZorvicAudioCaptureBuffer> iid{
        {0xD1069D32, 0x11FB, 0x4757, {0xAC, 0x47, 0xB3, 0x31, 0x45, 0x2F, 0xF8, 0xAA}}};

    virtual HRESULT GetByteLength(UINT* bytes) = 0;
    // Whole frames of the stream's format in the buffer.
    virtual HRESULT GetFrameCount(UINT* frames) = 0;
    // Valid while the caller holds the buffer.
    virtual HRESULT GetData(const BYTE** data) = 0;
};

// What the host hears of the streams rendered on the companion's endpoint. A stream is known by
// its application's IAudioClient, which also answers the stream's mix format and volumes.
struct IMMAudioRenderCallback2 : IUnknown {
    // {580A30F1-BF2D-4179-A759-AB8E4C19361A}
    static constexpr InterfaceId<IMMAudioRenderCallback2> iid{
        {0x580A30F1, 0xBF2D, 0x4179, {0xA7, 0x59, 0xAB, 0x8E, 0x4C, 0x19, 0x36, 0x1A}}};

    virtual HRESULT OnAudioData(IAudioClient* stream, IZorvicAudioCaptureBuffer* buffer) = 0;
    virtual HRESULT SetStreamEnabled(IAudioClient* stream, BOOL enabled) = 0;
    virtual HRESULT OnStreamFormat(IAudioClient* stream, const WAVEFORMATEX* format) = 0;
    virtual HRESULT OnStreamVolume(IAudioClient* stream, const float* volumes, UINT count) = 0;
    virtual HRESULT OnStreamCreated(IAudioClient* stream) = 0;
    virtual HRESULT OnStreamDestroyed(IAudioClient* stream) = 0;
};

struct IZorvicSystemAudioCapture : IUnknown {
    // {91D5D986-C733-4F57-AEFF-41258119C448}
    static constexpr InterfaceId<IZorvicSystemAudioCapture> iid{
        {0x91D5D986, 0xC733, 0x4F57, {0xAE, 0xFF, 0x41, 0x25, 0x81, 0x19, 0xC4, 0x48}}};

    // Slot 3. Ends the capture: buffers are no longer delivered.
    virtual HRESULT Stop() = 0;
    // Slot 4. Starts capturing with the host's format: E_POINTER without one, E_INVALIDARG for
    // one without channels (or with more than 32) or without a rate, E_UNEXPECTED without a
    // registered callback.
    virtual HRESULT Start(const WAVEFORMATEX* format) = 0;
};

struct IZorvicSystemAudioCallbackRegistration : IUnknown {
    // {DF9F9C2D-A7D4-466C-8D97-58A62542C889}
    static constexpr InterfaceId<IZorvicSystemAudioCallbackRegistration> iid{
        {0xDF9F9C2D, 0xA7D4, 0x466C, {0x8D, 0x97, 0x58, 0xA6, 0x25, 0x42, 0xC8, 0x89}}};

    // Replaces the callback; null takes it away.
    virtual HRESULT RegisterCallback(IMMAudioRenderCallback2* callback) = 0;
};
