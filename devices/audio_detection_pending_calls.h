// What the device properties ask of the audio detection of capture devices, which is still to
// come: the audio device that belongs to a video capture device, and whether a device has sound
// of its own. Each answers E_NOTIMPL until that code lands, so that its callers keep their one
// call and only this file changes.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// The display name of the audio capture device associated with the video device `device`.
HRESULT DetectAssociatedAudioDevice(const CString& device, CString& audio);
// S_OK when `device` has a built-in audio device, S_FALSE when it has none.
HRESULT DetectBuiltinAudioDevice(const CString& device);
