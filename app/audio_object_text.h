// Reading a text property of an audio engine object into a CString.
#pragma once

#include "engines/audio/audio_engine.h"
#include "platform/text/cstring.h"

// The object's text at `path`; what the object answers is returned, and the text is empty
// where it handed none out.
HRESULT ReadAudioObjectText(IZorvicAudioObject* object, const WCHAR* path, CString& text);
