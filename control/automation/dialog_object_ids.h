// The objects of a running dialog that automation clients name by id text ("workspace:1",
// "videoitem:0:2", "streamdrops:Main", ...): engine objects handed out as the dialog or a view
// holds them, scene items wrapped in scene item objects, copies of pictures, output objects, the
// microphone graph, the audio proxy objects and new watermark filters.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/com/unknown.h"

class CHaldorDlg;

// The object `id` names (compared in lower case; a channel name keeps the case it was given in)
// into `*object` with a reference. An object the dialog merely holds is handed out as held:
// S_OK with none when it is empty. E_INVALIDARG for an id that names nothing, a view index out of
// range or an item path that finds no item; E_UNEXPECTED for "htmloverlay" without an overlay
// item; the failure of making or finding the object otherwise. A copy of a picture ("dup...")
// holds `automationObject`, so the object that handed it out outlives its client's reference.
// `*object` is left untouched on failure.
HRESULT GetDialogObjectById(CHaldorDlg& dialog, const WCHAR* id, IUnknown* automationObject,
                            IUnknown** object);

// View 0's watermark layer, the picture the outputs take; S_OK with none without view 0 or
// before the layer exists.
HRESULT GetProgramWatermarkLayer(CHaldorDlg& dialog, IUnknown** object);

// A new watermark filter, standing alone; E_FAIL when it cannot be made.
HRESULT NewWatermarkFilter(IUnknown** object);
