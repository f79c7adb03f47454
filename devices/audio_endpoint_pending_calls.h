// The endpoint list as the recording tracks take it. The file keeps the name under which those
// callers include it.
#pragma once

#include "platform/base/hresult.h"

class CEnumWASAPI;

// Replaces `endpoints` with a fresh enumeration of the system's audio endpoints
// (CEnumWASAPI::Enumerate), giving its result.
HRESULT EnumerateAudioEndpoints(CEnumWASAPI& endpoints);
