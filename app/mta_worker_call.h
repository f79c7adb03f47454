// Runs one piece of work on a thread of its own in the multithreaded apartment and waits for it,
// so that the work never runs in the caller's apartment (plug-ins call from any thread).
#pragma once

#include <functional>

#include "platform/base/hresult.h"

namespace haldor::app {

// The work's result; E_FAIL when no thread could run it.
HRESULT RunOnMultithreadedWorker(const std::function<HRESULT()>& work);

}  // namespace haldor::app
