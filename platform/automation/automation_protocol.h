// The conversation between an automation client and the program over an automation connection
// (platform/ipc/automation_socket.h): which operations exist, what their arguments are and how
// replies look. Both ends use it; the server side is automation_server.h, the client side
// automation_client.h.
//
// Calls and replies:
// - A call carries a non-zero call id chosen by its sender; the answer is a kReply frame with the
//   same call id whose first argument is the HRESULT (i32) and whose further arguments are the
//   call's results. A call with call id 0 is one-way: nothing answers it.
// - Either end calls the other: the client calls objects of the program, the program calls the
//   objects the client implements (its host context, its plug-in callback objects, its event
//   sinks). While an end waits for an answer it serves the calls that arrive meanwhile, so calls
//   may nest in both directions.
//
// Objects:
// - An object travels as an object id scoped to its connection; 0 is no object. Ids with
//   kClientObjectBit set name objects the client implements; the others name objects of the
//   program. Each end chooses the ids of its own objects.
// - Sending an id of one's own object (in a call's arguments or in a reply) gives the other end
//   one reference, which it gives back with kRelease. Sending back an id of the other end's
//   object only names it: no reference moves. When the connection ends, every reference it
//   carried is released.
// - A call about an object id the receiving end does not know, or whose arguments name one,
//   answers E_INVALIDARG and nothing is called; one-way frames about such ids are ignored.
// - A frame that cannot be read ends the connection; so does a connection that lets more answers
//   and events pile up than the program queues for it, and one that lets a call of the program
//   go unanswered past its time, at the first such call.
// - The program says why before it ends a connection of its own accord (kClose): it serves as
//   many connections as it takes (HRESULT_FROM_WIN32(ERROR_PIPE_BUSY)), the connection sent
//   nothing for the idle time while it held nothing, or while the program needed its place for
//   another client (HRESULT_FROM_WIN32(ERROR_TIMEOUT)), or it let a call go unanswered
//   (RPC_E_TIMEOUT).
// - The connections of the program's user hold a limited number of the objects they create at
//   once, all together (HRESULT_FROM_WIN32(ERROR_NOT_ENOUGH_QUOTA) beyond), and each connection
//   a limited number of event sinks (CONNECT_E_ADVISELIMIT beyond).
//
// Values (platform/ipc/automation_frame.h) stand for VARIANTs: text for VT_BSTR (a null text for
// a null BSTR), i32 VT_I4, u32 VT_UI4, u64 VT_UI8, bool VT_BOOL, double VT_R8, object id
// VT_UNKNOWN, text array VT_ARRAY | VT_BSTR with its lower bound, empty VT_EMPTY, null VT_NULL.
// A waitable (an event of the program's kernel) travels as a passed descriptor; the value a
// member declares as a pointer-sized handle does too (passed_descriptor.h).
#pragma once

#include <cstdint>

namespace haldor::automation {

enum class Operation : std::uint16_t {
    // client -> program. args: [text class id in registry form]. reply: [hr, object id]
    kCreateInstance = 1,
    // client -> program: the object the running program registered as active for the class.
    // args: [text class id]. reply: [hr, object id]; MK_E_UNAVAILABLE when none is registered.
    kGetActiveObject = 2,
    // either direction, on frame.objectId. args: [text interface id, i32 dispatch id,
    // u32 access (DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT), the member's
    // in-arguments in declaration order]. reply: [hr] and, on success, the member's return value
    // when it has one.
    kInvoke = 3,
    // client -> program, on frame.objectId. args: [text interface id, text member name].
    // reply: [hr, i32 dispatch id]
    kGetIDsOfNames = 4,
    // client -> program, on frame.objectId: the type information of the interfaces the object
    // answers. args: []. reply: [hr, text array, one element per member (type_description.h)]
    kGetTypeInfo = 5,
    // either direction, on frame.objectId: asks whether the object answers an interface.
    // args: [text interface id]. reply: [hr]
    kQueryInterface = 6,
    // either direction, one-way, on frame.objectId: one more reference.
    kAddRef = 7,
    // either direction, one-way, on frame.objectId: one reference given back.
    kRelease = 8,
    // client -> program, on frame.objectId (a connection point container). args: [text events
    // interface id, object id of the client's sink]. reply: [hr, u32 cookie]
    kAdvise = 9,
    // client -> program, on frame.objectId. args: [text events interface id, u32 cookie].
    // reply: [hr]
    kUnadvise = 10,
    // either direction: the answer to the call with the same call id.
    kReply = 11,
    // program -> client, one-way: the program ends the connection. args: [i32 HRESULT why]
    kClose = 12,
};

// Set in the ids of objects the client implements.
constexpr std::uint32_t kClientObjectBit = 0x80000000u;

}  // namespace haldor::automation
