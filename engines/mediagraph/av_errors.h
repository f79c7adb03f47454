// The HRESULT a graph reports for a failure of the media libraries: network failures as the
// socket errors the host reads (a connection reset as 0x80072775 restarts a stream), file
// failures as the system's file errors, and anything else as E_FAIL; and the codec failures.
#pragma once

#include "platform/base/hresult.h"

namespace haldor::mediagraph {

// Socket errors as the host knows them.
inline constexpr HRESULT kConnectionReset = HRESULT_FROM_WIN32(10054);     // WSAECONNRESET
inline constexpr HRESULT kConnectionTimedOut = HRESULT_FROM_WIN32(10060);  // WSAETIMEDOUT
inline constexpr HRESULT kConnectionRefused = HRESULT_FROM_WIN32(10061);   // WSAECONNREFUSED
inline constexpr HRESULT kHostUnreachable = HRESULT_FROM_WIN32(10065);     // WSAEHOSTUNREACH

// Codec failures, which the host reads from the writer's format event (6).
inline constexpr HRESULT kUnsupportedVideoCodec = static_cast<HRESULT>(0x8004025D);
inline constexpr HRESULT kUnsupportedAudioCodec = static_cast<HRESULT>(0x8004025C);

// `error` is a negative result of the media libraries.
HRESULT HresultFromAvError(int error);

}  // namespace haldor::mediagraph
