// The factory of the system-sound source the dialog hands to its mix of the sources' sound
// (app/member_factory.h gives the protocol).
#pragma once

#include "platform/base/hresult.h"

class CVideoSourceAudioSystem;

// Puts a new system-sound source into `*slot` in place of what it held: E_OUTOFMEMORY (slot
// empty), else the capture set-up's result (object stored).
HRESULT CreateAudioSystemSource(CVideoSourceAudioSystem** slot);
