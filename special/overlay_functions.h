// The functions the page of an overlay object or a layer may call, by name, on its owner:
// connecting the overlay to a game, the overlay's frame rates and resolution, and reading and
// changing the order, visibility, transparency, position and zoom of the owner or of one of its
// layers (the "Layer" variants, which take the layer's name first).
#pragma once

#include "htmlui/page_call_values.h"
#include "platform/base/hresult.h"

class CHaldorOverlayLayer;

// The names, comma-separated, as the page's function list.
extern const WCHAR* const kOverlayFunctionNames;

// Runs `name` on `owner` with the call's arguments, each a text that is not null; the answer is
// the call's result. E_NOTIMPL for a name that is none of the functions; E_INVALIDARG for a
// wrong argument count or an argument that is no text (and for Connect, for a window that is not
// a live window of the process named); E_UNEXPECTED without what the function works on (the
// component, the component layer, the browser, a layer of that name); E_OUTOFMEMORY when the
// answer cannot be made. "Get" answers are texts (empty when the component's call fails), "Set"
// answers and Connect's are whether the call succeeded.
HRESULT RunOverlayFunction(CHaldorOverlayLayer& owner, const WCHAR* name,
                           const PageCallValues& call);
