// Runs one piece of work on a thread of its own in the multithreaded apartment and waits for it,
// so that the work never runs in the caller's apartment (plug-ins call from any thread, drivers
// want their own apartment).
#pragma once

#include <functional>

#include "platform/base/hresult.h"
#include "platform/base/types.h"

namespace haldor::app {

// The work's result; E_FAIL when no thread could run it, or the failure to enter the apartment.
HRESULT RunOnMultithreadedWorker(const std::function<HRESULT()>& work);

// The same, waiting at most `milliseconds` (platform clock): HRESULT_FROM_WIN32(ERROR_TIMEOUT)
// when the work has not ended by then. The thread then runs on to the work's end unwatched, so
// the work must own everything it touches: it captures by value only.
HRESULT RunOnMultithreadedWorkerWithin(std::function<HRESULT()> work, DWORD milliseconds);

}  // namespace haldor::app
