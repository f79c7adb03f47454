// The sharing key of a source: sources with a key can take the engine objects of one entry of
// the owner's preloaded sources instead of building their own.
#pragma once

#include "platform/text/cstring.h"
#include "records/source_place.h"

// "moniker" for a capture device (kind 2), "extsrc" for a media file (kind 1) whose text ends
// with ".zhs" in any letter case, else empty: not shared.
CString GetItemSourceKind(SourceKind kind, const CString& text);
