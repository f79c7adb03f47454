// The proxies that carry plug-in calls and host calls between the program's script machinery and
// an automation client.
#pragma once

#include "control/automation/haldor_interfaces.h"

struct IZorvicHostContext;

// A new host-context proxy, with a reference, that forwards the dialog's host calls to the
// client's host context `target` (none allowed: its calls then answer E_UNEXPECTED).
// E_OUTOFMEMORY when it cannot be made.
HRESULT CreateHostContextProxy(IHaldorHostContext* target, IZorvicHostContext** proxy);
