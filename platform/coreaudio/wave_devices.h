// The legacy wave device numbers of the catalogue's endpoints, and the driver messages that
// give a wave device's function instance id (the id of its endpoint).
#pragma once

#include "platform/base/types.h"

using MMRESULT = UINT;
struct HWAVEIN__;
struct HWAVEOUT__;
// A wave device number may stand in for a handle, as the driver messages allow.
using HWAVEIN = HWAVEIN__*;
using HWAVEOUT = HWAVEOUT__*;

constexpr MMRESULT MMSYSERR_NOERROR = 0;
constexpr MMRESULT MMSYSERR_BADDEVICEID = 2;
constexpr MMRESULT MMSYSERR_NOTSUPPORTED = 8;
constexpr MMRESULT MMSYSERR_INVALPARAM = 11;

constexpr UINT DRV_RESERVED = 0x0800;
// dw1: the id buffer, dw2: its size in bytes (the id with its terminating NUL).
constexpr UINT DRV_QUERYFUNCTIONINSTANCEID = DRV_RESERVED + 17;
// dw1: a ULONG* that receives the size in bytes of the id with its NUL.
constexpr UINT DRV_QUERYFUNCTIONINSTANCEIDSIZE = DRV_RESERVED + 18;

// One more than the highest wave number of the capture (waveIn) or render (waveOut) endpoints.
UINT waveInGetNumDevs();
UINT waveOutGetNumDevs();
MMRESULT waveInMessage(HWAVEIN device, UINT message, DWORD_PTR dw1, DWORD_PTR dw2);
MMRESULT waveOutMessage(HWAVEOUT device, UINT message, DWORD_PTR dw1, DWORD_PTR dw2);
