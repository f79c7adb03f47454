// The small companion objects: the process-id object, the camera-consumers object, the
// capture-card companion, the configuration supplier, the audio proxy channel and server, the
// game-control component, the noise-suppression probe, the media-information component and the
// system-audio capture companion. Each header declares its interfaces and class id.
#pragma once

#include "platform/base/hresult.h"

// Registers every companion class in the class table; the first failure is returned.
HRESULT RegisterCompanionClasses();

// Whether the companion objects journal their calls for tests to read (the default). The
// program's start-up switches it off: nothing reads the journal there, and it would grow with
// every studio the program makes.
void SetCompanionJournal(bool kept);
