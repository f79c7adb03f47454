// The start-up step that makes the companion components reachable: the device catalogue is
// loaded, and the platform's device classes and every companion stand-in register their classes
// in the class table, so that the host creates them by class id as it would on the platform.
#pragma once

#include <string>

#include "platform/base/hresult.h"

// Loads the device catalogue (the per-user "devices.json", else the built-in one) and registers
// the device enumerators, the render engine, the media-graph engine with its filter classes, the
// audio engine, the browser component and the small companion objects. S_OK; the first
// registration failure otherwise. A catalogue file that cannot be used is not a failure: the
// built-in catalogue stays, and the reason is given in *catalogueError (when given).
HRESULT RegisterCompanionComponents(std::string* catalogueError);
