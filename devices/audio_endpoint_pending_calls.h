// What the recording tracks ask of the audio endpoint enumeration, which does not exist yet. The
// callers keep their one call and only this file changes when it comes.
#pragma once

#include "platform/base/hresult.h"

class CEnumWASAPI;

// Lists the system's audio endpoints into `endpoints`. Until the enumeration exists the list
// stays empty (S_OK), so an endpoint id names no known device.
HRESULT EnumerateAudioEndpoints(CEnumWASAPI& endpoints);
