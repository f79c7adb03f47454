// The shared-mode mix format of an audio endpoint in the one form the host keeps: extensible,
// with a whole container size, a channel mask that matches the channel count, and consistent
// block alignment and byte rate.
#pragma once

#include "platform/base/hresult.h"
#include "platform/dshow/media_type.h"

// Normalises `source` (a WAVEFORMATEX, or a WAVEFORMATEXTENSIBLE when its tag says so and its
// extra size covers it) into `destination`:
//  - PCM and IEEE float take their sub format, mask 0 and valid bits = bits per sample; an
//    extensible format is copied with its mask cut to the low 18 bits and valid bits 0 read as
//    the bits per sample;
//  - the bits per sample are rounded up to a multiple of 8 (the container), which must be 8, 16,
//    32 or 64 for PCM and 32 or 64 for float, and hold the valid bits;
//  - a mask of 0 becomes the default mask of 1 to 8 channels, and a mask must have one bit per
//    channel;
//  - the block alignment is channels * container / 8 (a non-zero one in the source must agree)
//    and the byte rate block alignment * sample rate.
// S_OK; E_POINTER without destination or source; E_INVALIDARG for anything else, with
// `destination` then undefined.
HRESULT NormalizeMixFormat(WAVEFORMATEXTENSIBLE* destination, const WAVEFORMATEX* source);
