// The objects an automation client implements (its host context, its callback objects), as the
// program calls them: the automation transport hands the program a remote object that answers
// IDispatch, and an adapter gives it back the C++ interface the program's code speaks. Each
// call goes to the client as one Invoke of the member's slot id, with the interface's id as
// Invoke's interface id and the arguments as VARIANTs, last first.
#pragma once

#include "platform/base/hresult.h"
#include "platform/com/dispatch.h"

// In `*adapted`, with a reference, the interface `iid` itself (IHaldorHostContext or
// IHaldorScriptDllContext) over `remote`, which it holds. E_NOINTERFACE for any other interface,
// E_POINTER for null pointers, E_OUTOFMEMORY when it cannot be made.
//
// IsValid asks the client for a passed descriptor (an eventfd), never a number: a handle number
// from another process would name whatever this process happens to have under it. The adapter
// makes an event of this process on the descriptor, answers its handle, and keeps it (the same
// handle for every later IsValid) until the adapter goes. Any other answer is E_UNEXPECTED.
HRESULT AdaptClientObject(IDispatch* remote, REFIID iid, IUnknown** adapted);
