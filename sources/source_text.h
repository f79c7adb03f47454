// Source texts: what kind of source a text names, its main part and extra data, and whether a
// file, a shared section or a block of bytes holds a picture.
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "records/source_place.h"

// The kind a source text names: 8 for HTML text ("<..."); otherwise the part before the first
// '*' is 4 when it decodes as a picture (1 with `animated` set to 1 for a ".gif"), and a media
// file (1) unless an address or extension rule of source_text.cpp names another kind. Never
// fails: what cannot be read is a media file unless a rule matches. `animated` is set only for
// a GIF.
SourceKind ClassifySourceText(const CString& text, INT& animated);

// 0 when the file, or "mmapfile:" and a shared section's name, decodes as a picture; 1
// otherwise (also for a null text).
INT CheckPictureFile(const WCHAR* text);
// 0 when the bytes decode as a picture; 1 otherwise (also for null bytes or none).
INT CheckPictureData(const BYTE* bytes, std::size_t count);

// The main part and the extra data after the first '*'. HTML text ("<...") and "htmlurl:"
// texts, whose '*' belongs to their content, and texts without '*' are all main part.
void SplitSourceText(CString& main, CString& extra, const CString& text);
