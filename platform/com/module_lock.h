// The server module's lock: a count of what keeps a server process alive for its clients (the
// objects it handed out, and class object locks). A process started only to serve automation
// clients ends when the count falls back to zero; the program says how, by the handler it sets.
#pragma once

#include <functional>

#include "platform/base/types.h"

// Each answers the new count. Any thread.
LONG LockModule();
LONG UnlockModule();
LONG ModuleLockCount();

// Called (on the thread whose unlock brought the count to zero) each time the count falls to
// zero; an empty function removes it.
void SetModuleReleasedHandler(std::function<void()> handler);
