// The client's side of the automation transport: connects to the program that serves a class
// (starting it when none does), creates or finds the program's objects, calls them by dispatch
// id, binds names through the type information the program serves, and serves the objects the
// client implements (its event sinks, host context, callbacks) when the program calls them.
//
// One thread uses a client. Calls block until their answer; the program's calls that arrive
// meanwhile are served on the way, so calls nest in both directions. Once the connection has
// ended every call answers RPC_E_DISCONNECTED, or the reason the program gave for ending it
// (automation_protocol.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/automation/type_description.h"
#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/com/dispatch.h"
#include "platform/ipc/automation_socket.h"

namespace haldor::automation {

using RemoteObject = std::uint32_t;  // an object of the program, by its id on this connection

// A call of the program on an object the client implements: the interface, the member, its
// access, its in-arguments in declaration order; *result is its return value, if any.
using LocalObject = std::function<HRESULT(REFIID iid, DISPID id, WORD access,
                                          std::vector<ipc::AutomationValue>& arguments,
                                          ipc::AutomationValue* result)>;

class AutomationClient {
public:
    // Connects to the program that serves `clsid`. When none does, starts the executable that the
    // class's LocalServer32 registration names, with "-Embedding", and waits up to timeoutMs for
    // it to serve. REGDB_E_CLASSNOTREG when the class is not registered, CO_E_SERVER_EXEC_FAILURE
    // when the server does not come up in time.
    static HRESULT Connect(REFCLSID clsid, DWORD timeoutMs,
                           std::unique_ptr<AutomationClient>* client);
    explicit AutomationClient(ipc::AutomationConnection connection);
    ~AutomationClient();
    AutomationClient(const AutomationClient&) = delete;
    AutomationClient& operator=(const AutomationClient&) = delete;

    HRESULT CreateInstance(REFCLSID clsid, RemoteObject* object);
    HRESULT GetActiveObject(REFCLSID clsid, RemoteObject* object);
    // `result` may be null when the caller wants no return value.
    HRESULT Invoke(RemoteObject object, REFIID iid, DISPID id, WORD access,
                   std::vector<ipc::AutomationValue> arguments, ipc::AutomationValue* result);
    HRESULT GetIDsOfNames(RemoteObject object, REFIID iid, std::u16string_view name, DISPID* id);
    HRESULT GetTypeInfo(RemoteObject object, std::vector<RemoteMember>* members);
    HRESULT AddRef(RemoteObject object);
    HRESULT Release(RemoteObject object);

    // Registers an object the client implements, answering the listed interfaces (IUnknown and
    // IDispatch too); its id (with kClientObjectBit) is what the client passes to the program.
    // Each time the id goes out the program holds one more reference; once it has given back
    // every one it held, the object is dropped and its id names nothing any more.
    std::uint32_t AddLocalObject(LocalObject object, std::vector<IID> interfaces);
    HRESULT Advise(RemoteObject object, REFIID eventsIid, std::uint32_t sink, DWORD* cookie);
    HRESULT Unadvise(RemoteObject object, REFIID eventsIid, DWORD cookie);

    // Serves the program's calls for up to timeoutMs (INFINITE: until the connection ends).
    // S_OK after the time, RPC_E_DISCONNECTED (or the program's reason) once the connection has
    // ended.
    HRESULT ServeCalls(DWORD timeoutMs);

private:
    class Implementation;
    std::unique_ptr<Implementation> implementation_;
};

}  // namespace haldor::automation
