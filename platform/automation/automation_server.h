// The program's side of the automation transport: it accepts the connections of automation
// clients of the same user, turns their frames into calls of the program's objects on the UI
// thread, hands objects out by connection-scoped ids, calls the objects clients implement, and
// sends events to the sinks clients advised.
//
// Threads: one socket thread reads every connection and only queues; each connection has a
// writer thread with a bounded queue of outgoing frames, so the UI thread never blocks on a slow
// client. Calls run on the thread that started the server, one at a time, when its message loop
// dispatches; the answer is sent after the call ran. A client that overflows its outgoing queue,
// sends a frame that cannot be read, or lets a call of the program time out, is dropped (so a
// silent client stalls a synchronous event once, not once per sink); an idle connection is
// closed, and one over the limit refused, with the reason (automation_protocol.h); a connection
// that ends releases every reference it held and withdraws the sinks it advised, on the UI
// thread.
//
// kCreateInstance makes only ServerOptions::classId; any other class answers
// REGDB_E_CLASSNOTREG, since the class table also makes classes meant for this process alone.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"
#include "platform/com/type_library.h"
#include "platform/ipc/automation_socket.h"

namespace haldor::automation {

struct ServerOptions {
    // The class clients create (through its class object registered for CLSCTX_LOCAL_SERVER) and
    // whose active object they get. The socket is "automation-" and the class id in registry
    // form.
    CLSID classId{};
    // Describes the program's interfaces to clients and types the arguments of every call, which
    // are checked before anything is called.
    const TypeLibrary* typeLibrary = nullptr;
    // Events whose answer the program reads: such a firing waits for the client's answer, at
    // most callTimeoutMs, and otherwise answers S_OK. Other events are one-way.
    std::vector<std::pair<IID, DISPID>> synchronousEvents;
    // How long a call of the program to a client object waits for its answer.
    DWORD callTimeoutMs = 5000;
    // Frames one connection may have waiting to be sent; a client that lets more pile up is
    // dropped.
    std::size_t outgoingQueueLimit = 1024;
    // Bytes one connection may have waiting to be sent (as estimated from its frames' texts and
    // arrays); a client that lets more pile up is dropped too, since frames may be large.
    std::size_t outgoingByteLimit = 8 * 1024 * 1024;
    // Calls of one connection that may wait for the UI thread; beyond that, the connection is not
    // read until some of them ran.
    std::size_t pendingCallLimit = 64;
    // A connection that holds no object, sink or call and has sent nothing for this long is
    // closed (checked every half of it), so connections nobody uses cannot take every place; one
    // that holds something and has sent nothing for this long gives its place to a new client
    // when every place is taken.
    DWORD idleTimeoutMs = 30000;
    // Objects the connections may hold together of those they created (each a studio of its
    // own): every connection is of the program's user, so this is the user's cap. And the sinks
    // one connection may have advised.
    std::size_t instanceLimit = 8;
    std::size_t sinkLimit = 16;
    // An IDispatch over a program object that answers none (the engine objects), or null when
    // the object is not callable remotely.
    std::function<ComPtr<IDispatch>(IUnknown* object)> dispatchAdapter;
    // An object answering `iid` over a client object that answers it; `remote` calls the client
    // object, with `iid` as Invoke's interface id. Null when the program has no such interface.
    std::function<HRESULT(IDispatch* remote, REFIID iid, IUnknown** adapted)> clientObjectAdapter;
};

class AutomationServer {
public:
    // Serves the class on its socket, with calls run on the calling thread, which must run a
    // message loop. ERROR_ALREADY_EXISTS (as an HRESULT) while another live process serves it.
    static HRESULT Start(ServerOptions options, std::unique_ptr<AutomationServer>* server);
    // The same without a socket: connections come only through Serve (in-process clients,
    // tests, benchmarks).
    static HRESULT StartWithoutSocket(ServerOptions options,
                                      std::unique_ptr<AutomationServer>* server);
    // Ends every connection, releasing what each held, and stops the threads. UI thread.
    ~AutomationServer();
    AutomationServer(const AutomationServer&) = delete;
    AutomationServer& operator=(const AutomationServer&) = delete;

    // Serves one more connection end. While as many connections are served as the server takes
    // (64), the one silent longest gives its place when it has been silent for the idle time
    // (it is told why); else HRESULT_FROM_WIN32(ERROR_PIPE_BUSY), telling the client so and
    // closing the end.
    HRESULT Serve(ipc::AutomationConnection connection);
    // Connections being served: an ended one counts until the UI thread released what it held.
    std::size_t ConnectionCount() const;

private:
    class Implementation;
    explicit AutomationServer(std::unique_ptr<Implementation> implementation);
    std::unique_ptr<Implementation> implementation_;
};

// The object the running program offers as the active one of a class, which clients reach with
// kGetActiveObject (the running object table). One per class; S_FALSE when it replaced one.
HRESULT RegisterActiveObject(REFCLSID clsid, IUnknown* object);
// E_INVALIDARG when the class has none.
HRESULT RevokeActiveObject(REFCLSID clsid);
// The class's active object, with a reference; MK_E_UNAVAILABLE when none is registered.
HRESULT GetActiveObject(REFCLSID clsid, IUnknown** object);

}  // namespace haldor::automation
