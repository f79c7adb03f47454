// A presentation source's slide show, as the source property road reaches it.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CVideoSource;

// The slide show of a presentation source hears every whole name nobody else knows and answers
// "itemavail"; without a show (any other source, or one not started) the name is not found.
HRESULT AskPresentationHost(CVideoSource& source, const WCHAR* name, CString& value, bool get,
                            UINT origin);

// Steps a presentation source's slide show by one slide for its command: "PrevSlide" back,
// "NextSlide" on. S_FALSE for a source without a show (any other source, or one not started);
// E_INVALIDARG for another command; the show's answer otherwise (a step past either end is
// refused).
HRESULT SendSlideShowCommand(CVideoSource& source, const WCHAR* command);
