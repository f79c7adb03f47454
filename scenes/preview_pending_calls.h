// What the preview asks of the slide-show source, which does not exist yet. It does what the
// program holds today, so that its caller keeps its one call and only this file changes as that
// source comes.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"

class CVideoSource;

// Sends a slide-show source its command ("PrevSlide", "NextSlide"): S_OK when it has a slide
// show, S_FALSE when it has none.
HRESULT SendSlideShowCommand(CVideoSource& source, const WCHAR* command);
