// The class object the executable publishes for its automation object, so that other processes
// can create the object while the program runs.
#pragma once

#include "platform/base/hresult.h"
#include "platform/com/unknown.h"

// Hands out a new class object, with a reference, that makes automation objects.
HRESULT GetAutomationClassObject(IUnknown** classObject);
