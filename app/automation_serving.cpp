#include "app/automation_serving.h"

#include <utility>

#include "app/server_registration.h"
#include "control/automation/client_object_adapters.h"
#include "control/automation/haldor_events_proxy.h"
#include "control/automation/haldor_interfaces.h"
#include "control/automation/haldor_type_library.h"
#include "control/automation/remote_engine_object.h"
#include "platform/com/module_lock.h"
#include "platform/kernel/threads.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/ui_messages.h"

haldor::automation::ServerOptions HaldorServerOptions() {
    haldor::automation::ServerOptions options;
    options.classId = haldor::app::kHaldorClassId;
    options.typeLibrary = &HaldorTypeLibrary();
    // The program reads the answer of the first and waits for the second to complete.
    options.synchronousEvents = {{DIID__IHaldorEvents, kDispidOnShowSourceSettings},
                                 {DIID__IHaldorEvents, kDispidOnShowSettings}};
    options.dispatchAdapter = MakeRemoteEngineObject;
    options.clientObjectAdapter = AdaptClientObject;
    return options;
}

HRESULT StartAutomationServing(std::unique_ptr<haldor::automation::AutomationServer>* server) {
    const HRESULT hr = haldor::automation::AutomationServer::Start(HaldorServerOptions(), server);
    if (hr == HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS)) {
        server->reset();
        return S_FALSE;
    }
    return hr;
}

void QuitWhenModuleReleased() {
    // The last release may come on any thread; the loop to end is this one's.
    const DWORD loopThread = GetCurrentThreadId();
    SetModuleReleasedHandler([loopThread] { PostThreadMessageW(loopThread, WM_QUIT, 0, 0); });
}

void StopQuittingWhenModuleReleased() {
    SetModuleReleasedHandler({});
}
