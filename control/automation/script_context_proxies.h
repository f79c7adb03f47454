// The proxies that carry plug-in calls and host calls between the program's script machinery,
// which speaks IZorvicScriptDllContext and IZorvicHostContext with counted lists of texts, and
// an automation client, which speaks IHaldorScriptDllContext and IHaldorHostContext with arrays
// of BSTR. One proxy for each direction of each call:
//
//   host-context proxy     IZorvicHostContext       -> the client's IHaldorHostContext
//   client-callback proxy  IZorvicScriptDllContext  -> the client's IHaldorScriptDllContext
//   program-callback proxy IHaldorScriptDllContext  -> a program IZorvicScriptDllContext
//
// Each holds its target with a reference until it goes; a proxy without target answers
// E_UNEXPECTED to every call it would forward. The proxies take no lock: a call is passed on
// synchronously on the thread that makes it. Each factory releases what its out slot held
// (which must be null or a counted reference) once the new proxy is made.
#pragma once

#include "control/automation/haldor_interfaces.h"

struct IZorvicHostContext;
struct IZorvicScriptDllContext;

// A new host-context proxy, with a reference, that forwards the dialog's host calls to the
// client's host context `target` (none allowed). E_OUTOFMEMORY when it cannot be made.
HRESULT CreateHostContextProxy(IHaldorHostContext* target, IZorvicHostContext** proxy);

// A new proxy, with a reference, through which plug-ins answer the client's callback object
// `target` (none allowed). Two such proxies over the same target are the same context
// (IsSameContext). E_OUTOFMEMORY when it cannot be made.
HRESULT CreateHaldorScriptDllCtxProxy(IHaldorScriptDllContext* target,
                                      IZorvicScriptDllContext** proxy);

// A new proxy, with a reference, through which a client answers the program's callback context
// `target` (none allowed). The client may live in another process, where the automation
// transport calls objects through IDispatch, so the proxy answers IDispatch as well, from the
// type library's description of IHaldorScriptDllContext. There its IsValid answers the event as
// a passed descriptor: a handle number means nothing to another process. E_OUTOFMEMORY when it
// cannot be made.
HRESULT CreateZorvicScriptDllContextProxy(IZorvicScriptDllContext* target,
                                          IHaldorScriptDllContext** proxy);
