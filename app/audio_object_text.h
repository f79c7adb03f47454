// Texts the audio engine's objects and the media graphs hand out as BSTRs, taken into CStrings.
#pragma once

#include "engines/audio/audio_engine.h"
#include "platform/text/bstr.h"
#include "platform/text/cstring.h"

// The text of a BSTR an object handed out, which is freed; a null BSTR is the empty text.
CString TakeBstrText(BSTR text);

// The object's text at `path`; what the object answers is returned, and the text is empty
// where it handed none out.
HRESULT ReadAudioObjectText(IZorvicAudioObject* object, const WCHAR* path, CString& text);
