// Windows an engine makes for the host's objects belong to the thread that made them; the
// object can be released on any thread.
#pragma once

#include "platform/gdi/gdi_objects.h"

namespace haldor::engines {

// Destroys the window at once on its own thread; from another thread it is asked to close, so
// that the release never waits for a thread that may be waiting for it. Nothing for a window
// that is gone.
void DestroyWindowFromAnyThread(HWND window);

}  // namespace haldor::engines
