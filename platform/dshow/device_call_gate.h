// The gate every device call that talks to "hardware" passes: it applies what tests scripted
// (a failure, or a call that blocks until cancelled or released), and journals the calls that
// change a device (Set, Route, KsProperty, SetFormat) in the order they were made.
#pragma once

#include <functional>
#include <string>

#include "platform/base/hresult.h"

namespace haldor::devices {

// Whether a call is written into the journal.
enum class Journaling { Off, On };

// Runs `perform` for the call `operation` on `device` unless a script answers instead; the
// result is journaled with `detail` (for example "4,50,2" for Set(4, 50, 2)) when asked.
// A cancelled blocked call answers HRESULT_FROM_WIN32(ERROR_OPERATION_ABORTED).
HRESULT GateDeviceCall(const std::u16string& device, const char* operation,
                       const std::string& detail, Journaling journaling,
                       const std::function<HRESULT()>& perform);

}  // namespace haldor::devices

// Cancels the device calls blocked on `thread` (as pending synchronous I/O is cancelled): TRUE
// when there was one, FALSE with ERROR_NOT_FOUND when not, and with ERROR_INVALID_HANDLE for a
// handle that is no thread. Device calls are this platform's only synchronous I/O that blocks.
BOOL CancelSynchronousIo(HANDLE thread);
