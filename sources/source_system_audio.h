// A source's own sound in the audio engine mode: its system-audio object (held as its
// `audioObject`) and its use of the dialog's sources mix (its audio link).
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/com_ptr.h"
#include "platform/text/cstring.h"

class CHaldorDlg;
class CVideoSource;

// True when the source has its own system-audio object.
bool HasSystemAudioObject(const CVideoSource& source);
// Plays the source's streams also on `device` (an endpoint id; empty: nowhere) at `level`.
void SetSystemAudioPreview(CVideoSource& source, const CString& device, float level);
// The source lets go of what it mixes.
void ReleaseSystemAudioLink(CVideoSource& source);
// The source mixes the sound of the process `processId` (screen and game sources).
HRESULT AttachSystemAudioProcessId(CVideoSource& source, DWORD processId);
// The source mixes its own system-audio object's streams.
HRESULT AttachSystemAudioObject(CVideoSource& source);
// A new system-audio object for a source of `dialog`.
HRESULT GetSystemAudioSource(CHaldorDlg& dialog, ComPtr<IUnknown>& object);
// The endpoint the source's system-audio object captures; none without one.
IUnknown* SystemAudioRenderEndpoint(const CVideoSource& source);
