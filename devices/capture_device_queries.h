// The questions pages ask about one capture device by its display name, through the host's
// "utils:" keys and through a capture source's "utils:" names alike: the audio device that
// belongs to it, whether it has sound of its own, the process that uses it and its USB speed.
#pragma once

#include "platform/base/hresult.h"
#include "platform/text/cstring.h"

// The display name of the audio capture device associated with `device`; the detection's
// failure as it comes.
HRESULT QueryAssociatedAudioDevice(const CString& device, CString& value);
// "1" when the device has built-in sound, "0" when not; the detection's failure as it comes.
HRESULT QueryBuiltinAudioDevice(const CString& device, CString& value);
// The process that captures from the device now (the camera companion's text); the companion's
// failure as it comes.
HRESULT QueryCameraActiveProcess(const CString& device, CString& value);
// "%d,%s": the device's USB speed as a number and as text; the companion's failure as it comes.
HRESULT QueryCameraUsbSpeed(const CString& device, CString& value);

// What the built-in sound question answers for the detection's result: "1" for S_OK, "0" for
// another success; a failure is answered as it is.
HRESULT BuiltinAudioAnswer(HRESULT detected, CString& value);
