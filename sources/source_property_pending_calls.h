// What the source property road asks of parts of the program still to come: the presentation
// host that hears every whole name nobody else knows, and the crossbar routing one vendor's cards
// need after their property dialog closed. Each caller keeps its one call and only this file
// changes as those parts land.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CVideoSource;
struct IJXMediaGraph;

// The presentation host of a presentation source, which hears every whole name nobody else
// knows and answers "itemavail". No source hosts a presentation yet, so none answers.
HRESULT AskPresentationHost(CVideoSource& source, const WCHAR* name, CString& value, bool get,
                            UINT origin);
// The crossbar routing a capture card of one vendor needs again after its property dialog
// closed; the device code that knows the card does not exist yet, so nothing is routed (S_OK).
HRESULT ApplyAverMediaCrossbar(IJXMediaGraph* graph);
