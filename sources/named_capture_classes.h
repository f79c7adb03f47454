// Which filter classes a capture source text may name ("clsid:{class}:device"): the engine makes
// the named class as the graph's source filter, so a presentation or a page that sets a source's
// text must not be able to choose any class of the system.
#pragma once

#include "platform/text/cstring.h"

// True for a braced class id that names one of: the capture filters handled by name (the game
// capture card, the depth camera's green-screen filter, the DeckLink source), a filter of the
// known-filter table or a companion audio filter it names, or the filter class of a video or
// audio capture device the system lists now. False for anything else, also for text that is no
// class id.
bool IsNamedCaptureClass(const CString& classText);
