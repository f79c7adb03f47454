// The program's stand-in for an object a client implements (its event sinks, its host context,
// its callbacks): an IDispatch whose Invoke calls the client's object, with Invoke's interface id
// naming the interface. The stand-in owns the one reference the client gave with the id, and
// gives it back when it goes.
//
// A sink (made with its events interface) sends its events one-way, except the firings the
// server lists as synchronous, which wait at most callTimeoutMs for the client's answer; when no
// answer comes, or the client is gone, a firing answers S_OK, the default every firing has. Any
// other call of a client object waits as long, and answers RPC_E_TIMEOUT or RPC_E_DISCONNECTED.
// Asked for an interface other than IDispatch, the stand-in lets ServerOptions::clientObjectAdapter
// build that interface over itself and, only when it could, asks the client whether its object
// answers it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/com/unknown.h"

namespace haldor::automation {

class ServerSession;

// *object has one reference.
HRESULT MakeRemoteObject(std::shared_ptr<ServerSession> session, std::uint32_t clientId,
                         IUnknown** object);

// Makes a stand-in a sink of `eventsIid`, before it is advised. E_INVALIDARG for an object that
// is no stand-in.
HRESULT MakeSink(IUnknown* standIn, REFIID eventsIid);

// Whether `object` is a stand-in of `session`, and then the client's id for it.
bool IsRemoteObjectOf(IUnknown* object, const ServerSession* session, std::uint32_t* clientId);

}  // namespace haldor::automation
