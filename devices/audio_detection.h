// The sound of a video capture device: the audio capture device that belongs to it (the same
// device path, or the audio interface of the same USB composite device), and whether the video
// device's own filter delivers sound. Each call enumerates afresh; nothing is cached.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// The display name of the audio capture device associated with the video device `device`:
// FindUsbAudioEndpoint, else the camera consumers companion's answer (or its failure).
HRESULT DetectAssociatedAudioDevice(const CString& device, CString& audio);
// S_OK with the display name of the audio capture device of the same device path or of the same
// USB composite device; E_FAIL or E_INVALIDARG when there is none.
HRESULT FindUsbAudioEndpoint(const CString& device, CString& audio);
// S_OK when the video device's filter has an audio, interleaved or stream output, S_FALSE when
// it has none, E_FAIL when no video capture device has that display name.
HRESULT DetectBuiltinAudioDevice(const CString& device);
