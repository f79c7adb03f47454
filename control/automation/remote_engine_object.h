// The remote face of engine objects. Automation clients in other processes cannot call the
// engines' own interfaces; they reach a render object, the render engine or a media graph only
// through IHaldorEngineObject (haldor_interfaces.h): values read and written by path, parts found
// by name, and a render object's picture, which travels as a sealed memory file.
//
// The automation transport calls MakeRemoteEngineObject for every object it hands out that
// answers no IDispatch of its own, so a part found through FindPart gets its face in turn.
#pragma once

#include "platform/com/com_ptr.h"
#include "platform/com/dispatch.h"

// An IDispatch (also answering IID_IHaldorEngineObject) over `object`, holding it; null when
// `object` is none or is neither a render object, the render engine nor a media graph.
ComPtr<IDispatch> MakeRemoteEngineObject(IUnknown* object);
