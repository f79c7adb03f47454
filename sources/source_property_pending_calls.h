// What the source property road asks of the slide-show source, which is still to come: the
// presentation host that hears every whole name nobody else knows. The caller keeps its one call
// and only this file changes as that source lands.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CVideoSource;

// The presentation host of a presentation source, which hears every whole name nobody else
// knows and answers "itemavail". No source hosts a presentation yet, so none answers.
HRESULT AskPresentationHost(CVideoSource& source, const WCHAR* name, CString& value, bool get,
                            UINT origin);
