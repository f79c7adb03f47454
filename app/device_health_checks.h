// The readings the capture device health check judges a shared device graph by: the audio
// renderer's drift statistic, the capture pin's connection state and the size of the picture
// the pin delivers. Pure, so the thresholds are tested without a device.
#pragma once

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/dshow/media_type.h"

// The connection-state property set of a capture pin; property 0 reads a 4-byte state.
inline constexpr GUID KSPROPSETID_Connection{
    0x1D58C920, 0xAC9B, 0x11CF, {0xA5, 0xD6, 0x28, 0xDB, 0x04, 0xC1, 0x00, 0x00}};
constexpr ULONG KSPROPERTY_CONNECTION_STATE = 0;
// What the connection state query answers once the device was unplugged.
constexpr HRESULT kCaptureDeviceGone = static_cast<HRESULT>(0xC00D3E85);

// The audio renderer statistic that measures how far the device's sound clock drifted from the
// graph's, and the drift (either way) beyond which the graph is restarted.
constexpr DWORD kAudioDriftStatistic = 3;
constexpr LONG kAudioDriftLimit = 2000;

// Whether the statistic's first value, read as a signed number, lies beyond the limit.
bool AudioDriftExceeded(DWORD statisticValue);

// The picture size of a capture pin's connection type: the bitmap header of a whole
// VIDEOINFOHEADER or VIDEOINFOHEADER2 block; 0 x 0 for any other type or a short block.
SIZE CaptureFormatSize(const AM_MEDIA_TYPE& type);
