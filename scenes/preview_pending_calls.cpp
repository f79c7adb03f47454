#include "scenes/preview_pending_calls.h"

// Slide-show sources are not made here yet, so no source has a slide show.
HRESULT SendSlideShowCommand(CVideoSource&, const WCHAR*) {
    return S_FALSE;
}
