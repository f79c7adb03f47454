// Starting the program that serves a class when no live process does: the class's
// LocalServer32 registration names the executable, which is started with "-Embedding" and
// waited for until its automation socket answers.
#pragma once

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/ipc/automation_socket.h"

namespace haldor::automation {

// REGDB_E_CLASSNOTREG when the class has no LocalServer32 command; CO_E_SERVER_EXEC_FAILURE
// when the executable cannot start, ends, or does not serve within timeoutMs.
HRESULT ActivateServer(REFCLSID clsid, DWORD timeoutMs, ipc::AutomationConnection* connection);

}  // namespace haldor::automation
