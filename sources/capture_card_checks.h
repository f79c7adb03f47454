// Checks that ask a capture filter itself whether it can serve a device the way a graph wants:
// the game capture card's transport stream, and the depth camera's green-screen filter.
#pragma once

#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "records/source_place.h"

// How long a build waits for the transport-stream check. The card's filter is asked on a thread
// of its own; a driver that hangs past this leaves the stream unused, and its thread ends alone.
inline constexpr DWORD kTransportStreamCheckLimitMs = 3000;

// Whether the game capture card's filter can deliver a transport stream for the device the
// source text names ("clsid:{class}:<device name>:..."): `usable` becomes 1 or 0, and is left as
// the caller set it when the filter cannot be made or the check does not end in time. Runs on a
// short thread of its own in the multithreaded apartment, which owns a copy of the text.
void CheckElgatoTransportStream(INT& usable, const CString& sourceText);

// Whether the depth camera's green-screen filter takes the capture device `settings` names: it
// is made and asked to open the device text. False for any source but a capture device (kind 2).
bool AcceptsRealSenseGreenScreen(const CVideoSourcePlace& settings);
