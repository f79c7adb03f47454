// The control interfaces of capture devices: stream formats, camera and picture controls,
// crossbars, the analogue decoder, frame statistics and the audio input mixer. Only the
// operations the host calls are declared, in their published order.
#pragma once

#include "platform/com/unknown.h"
#include "platform/dshow/media_type.h"

// Property numbers and errors the drivers answer with.
constexpr HRESULT E_PROP_SET_UNSUPPORTED = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
constexpr HRESULT E_PROP_ID_UNSUPPORTED = MakeHresult(0x80070492);
// What every call on a device answers once the device is gone (unplugged).
constexpr HRESULT HRESULT_DEVICE_NOT_CONNECTED = MakeHresult(0x800701B1);

constexpr long CameraControl_Pan = 0;
constexpr long CameraControl_Tilt = 1;
constexpr long CameraControl_Roll = 2;
constexpr long CameraControl_Zoom = 3;
constexpr long CameraControl_Exposure = 4;
constexpr long CameraControl_Iris = 5;
constexpr long CameraControl_Focus = 6;
constexpr long CameraControl_Flags_Auto = 1;
constexpr long CameraControl_Flags_Manual = 2;

constexpr long VideoProcAmp_Brightness = 0;
constexpr long VideoProcAmp_Contrast = 1;
constexpr long VideoProcAmp_Hue = 2;
constexpr long VideoProcAmp_Saturation = 3;
constexpr long VideoProcAmp_Sharpness = 4;
constexpr long VideoProcAmp_Gamma = 5;
constexpr long VideoProcAmp_ColorEnable = 6;
constexpr long VideoProcAmp_WhiteBalance = 7;
constexpr long VideoProcAmp_BacklightCompensation = 8;
constexpr long VideoProcAmp_Gain = 9;
constexpr long VideoProcAmp_Flags_Auto = 1;
constexpr long VideoProcAmp_Flags_Manual = 2;

// Physical connector types of crossbar pins.
constexpr long PhysConn_Video_Tuner = 1;
constexpr long PhysConn_Video_Composite = 2;
constexpr long PhysConn_Video_SVideo = 3;
constexpr long PhysConn_Video_RGB = 4;
constexpr long PhysConn_Video_YRYBY = 5;
constexpr long PhysConn_Video_SerialDigital = 6;
constexpr long PhysConn_Video_ParallelDigital = 7;
constexpr long PhysConn_Video_VideoDecoder = 12;
constexpr long PhysConn_Video_VideoEncoder = 13;
constexpr long PhysConn_Audio_Tuner = 4096;
constexpr long PhysConn_Audio_Line = 4097;
constexpr long PhysConn_Audio_Mic = 4098;
constexpr long PhysConn_Audio_AESDigital = 4099;
constexpr long PhysConn_Audio_SPDIFDigital = 4100;
constexpr long PhysConn_Audio_AudioDecoder = 4105;

// The capability block GetStreamCaps fills for a video pin.
struct VIDEO_STREAM_CONFIG_CAPS {
    GUID guid;
    ULONG VideoStandard;
    SIZE InputSize;
    SIZE MinCroppingSize;
    SIZE MaxCroppingSize;
    int CropGranularityX;
    int CropGranularityY;
    int CropAlignX;
    int CropAlignY;
    SIZE MinOutputSize;
    SIZE MaxOutputSize;
    int OutputGranularityX;
    int OutputGranularityY;
    int StretchTapsX;
    int StretchTapsY;
    int ShrinkTapsX;
    int ShrinkTapsY;
    LONGLONG MinFrameInterval;
    LONGLONG MaxFrameInterval;
    LONG MinBitsPerSecond;
    LONG MaxBitsPerSecond;
};
static_assert(sizeof(VIDEO_STREAM_CONFIG_CAPS) == 128);

// The capability block GetStreamCaps fills for an audio pin.
struct AUDIO_STREAM_CONFIG_CAPS {
    GUID guid;
    ULONG MinimumChannels;
    ULONG MaximumChannels;
    ULONG ChannelsGranularity;
    ULONG MinimumBitsPerSample;
    ULONG MaximumBitsPerSample;
    ULONG BitsPerSampleGranularity;
    ULONG MinimumSampleFrequency;
    ULONG MaximumSampleFrequency;
    ULONG SampleFrequencyGranularity;
};
static_assert(sizeof(AUDIO_STREAM_CONFIG_CAPS) == 52);

struct IAMStreamConfig : IUnknown {
    static constexpr InterfaceId<IAMStreamConfig> iid{
        {0xC6E13340, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}}};

    virtual HRESULT SetFormat(AM_MEDIA_TYPE* type) = 0;
    // A new type in task memory; the caller frees it with DeleteMediaType.
    virtual HRESULT GetFormat(AM_MEDIA_TYPE** type) = 0;
    // The number of capabilities and the size of one capability block.
    virtual HRESULT GetNumberOfCapabilities(int* count, int* size) = 0;
    // `caps` must hold the size GetNumberOfCapabilities gave.
    virtual HRESULT GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* caps) = 0;
};

struct IAMCameraControl : IUnknown {
    static constexpr InterfaceId<IAMCameraControl> iid{
        {0xC6E13370, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}}};

    virtual HRESULT GetRange(long property, long* min, long* max, long* steppingDelta,
                             long* defaultValue, long* capsFlags) = 0;
    virtual HRESULT Set(long property, long value, long flags) = 0;
    virtual HRESULT Get(long property, long* value, long* flags) = 0;
};

struct IAMVideoProcAmp : IUnknown {
    static constexpr InterfaceId<IAMVideoProcAmp> iid{
        {0xC6E13360, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}}};

    virtual HRESULT GetRange(long property, long* min, long* max, long* steppingDelta,
                             long* defaultValue, long* capsFlags) = 0;
    virtual HRESULT Set(long property, long value, long flags) = 0;
    virtual HRESULT Get(long property, long* value, long* flags) = 0;
};

struct IAMCrossbar : IUnknown {
    static constexpr InterfaceId<IAMCrossbar> iid{
        {0xC6E13380, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}}};

    virtual HRESULT get_PinCounts(long* outputPinCount, long* inputPinCount) = 0;
    // S_OK when the output can be routed to the input, S_FALSE when not.
    virtual HRESULT CanRoute(long outputPinIndex, long inputPinIndex) = 0;
    virtual HRESULT Route(long outputPinIndex, long inputPinIndex) = 0;
    // The input routed to the output, -1 when none.
    virtual HRESULT get_IsRoutedTo(long outputPinIndex, long* inputPinIndex) = 0;
    virtual HRESULT get_CrossbarPinInfo(BOOL isInputPin, long pinIndex, long* pinIndexRelated,
                                        long* physicalType) = 0;
};

struct IAMAnalogVideoDecoder : IUnknown {
    static constexpr InterfaceId<IAMAnalogVideoDecoder> iid{
        {0xC6E13350, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}}};

    // Non-zero when the horizontal sync is locked.
    virtual HRESULT get_HorizontalLocked(long* locked) = 0;
};

struct IAMDroppedFrames : IUnknown {
    static constexpr InterfaceId<IAMDroppedFrames> iid{
        {0xC6E13344, 0x30AC, 0x11D0, {0xA1, 0x8C, 0x00, 0xA0, 0xC9, 0x11, 0x89, 0x56}}};

    virtual HRESULT GetNumDropped(long* dropped) = 0;
    virtual HRESULT GetNumNotDropped(long* notDropped) = 0;
};

struct IAMAudioInputMixer : IUnknown {
    static constexpr InterfaceId<IAMAudioInputMixer> iid{
        {0x54C39221, 0x8380, 0x11D0, {0xB3, 0xF0, 0x00, 0xAA, 0x00, 0x37, 0x61, 0xC5}}};

    virtual HRESULT put_Enable(BOOL enable) = 0;
    virtual HRESULT get_Enable(BOOL* enable) = 0;
    // 0.0 (silent) to 1.0 (full level).
    virtual HRESULT put_MixLevel(double level) = 0;
    virtual HRESULT get_MixLevel(double* level) = 0;
};

// Answered by audio renderers inside graphs (the media-graph engine), not by capture devices.
struct IAMAudioRendererStats : IUnknown {
    static constexpr InterfaceId<IAMAudioRendererStats> iid{
        {0x22320CB2, 0xD41A, 0x11D2, {0xBF, 0x7C, 0xD7, 0xCB, 0x9D, 0xF0, 0xBF, 0x93}}};

    virtual HRESULT GetStatParam(DWORD param, DWORD* value1, DWORD* value2) = 0;
};
