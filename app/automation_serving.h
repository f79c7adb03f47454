// The program as the server of its automation class: the transport that carries clients' calls
// to its objects (on the UI thread), and, for a process started only for automation clients,
// the end of its message loop once they let go of everything.
#pragma once

#include <memory>

#include "platform/automation/automation_server.h"
#include "platform/base/hresult.h"

// What the program serves: the automation class with its type library; the two events whose
// answer or completion the program waits for are synchronous; engine objects reach clients
// through their remote face, and client objects come back as the interfaces the program calls.
haldor::automation::ServerOptions HaldorServerOptions();

// Serves the automation class with calls run on the calling thread. S_OK with *server set;
// S_FALSE with none while another instance of the program serves the class, which this one
// leaves to it; a failure of the transport otherwise.
HRESULT StartAutomationServing(std::unique_ptr<haldor::automation::AutomationServer>* server);

// For a process started only for automation clients: once the module lock falls to zero (the
// last client let go of the last object), the calling thread's message loop is told to quit.
// StopQuittingWhenModuleReleased takes that back.
void QuitWhenModuleReleased();
void StopQuittingWhenModuleReleased();
