// Presentation files (".HPres"): the presentation's "configuration" element as a document of its
// own, without an XML declaration.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "scenes/presentation.h"

// The presentation the main dialog starts with: four empty scenes named "Scene 1" to "Scene 4".
inline constexpr const WCHAR* kBuiltInPresentation =
    u"<configuration><placement name=\"Scene 1\"/><placement name=\"Scene 2\"/>"
    u"<placement name=\"Scene 3\"/><placement name=\"Scene 4\"/></configuration>";

// Writes the presentation to `path` in `mode` (0 one attribute per field, 1 packed attributes),
// through a temporary file in the same folder renamed over the old one. S_OK; E_FAIL when part
// of the presentation could not be written (a group nested too deep); or the failure of the
// write. On any failure the old file is left as it was.
HRESULT SavePresentationFile(CVideoPlacementXML& presentation, const CString& path, int mode);
// The same document as text in `text`, one attribute per field unless `mode` says otherwise; on
// failure (as above, or E_OUTOFMEMORY) `text` is left as it was.
HRESULT WritePresentationText(CVideoPlacementXML& presentation, CString& text, int mode = 0);

// Reads a presentation from `textOrPath`: the document itself when it begins with "<", else the
// file at that path. When the text or file cannot be read, is not well-formed, or its root
// element is not "configuration", the presentation is left unchanged and the failure returned
// (E_INVALIDARG for content, HRESULT_FROM_WIN32 of a file error). Otherwise the presentation is
// replaced by what the document holds: S_OK, or S_FALSE when some part was unsound and only the
// sound parts were read.
HRESULT LoadPresentationFile(CVideoPlacementXML& presentation, const CString& textOrPath);
