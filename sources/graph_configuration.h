// The graph configuration: the `configure` document from which the media-graph engine builds the
// graph of a media-file source (kind 1) or a capture-device source (kind 2). It says where the
// media comes from, which effects run on the video and audio streams, which video renderers the
// graph may use, where the graph reports its events, and what particular capture cards need.
// Other kinds get the common part only.
#pragma once

#include "platform/base/hresult.h"
#include "platform/base/types.h"
#include "platform/gdi/gdi_objects.h"
#include "platform/text/cstring.h"
#include "records/source_place.h"

class CSettings;

// Builds the document from the source's settings, the dialog's settings texts and `flags`
// (graph_flags.h), with the graph's events going as `eventMessage` to `eventWindow` (none
// without a window) carrying `instance`. S_OK with the document in `configuration`; otherwise
// the first failure, `configuration` untouched:
// - E_INVALIDARG for a settings text ("graphcontrol", "graphrendererconfig", the Direct3D 11
//   formats, the chosen sound-device text) that is not well-formed or not the element it must be:
//   each goes in as parsed elements, so none can add sources, effects or connections;
// - E_INVALIDARG for a device text "clsid:{class}:..." whose class is none that the system's
//   capture devices, the known-filter table or the cards handled here name, so that a source
//   text cannot choose what the engine makes;
// - the failure of a document operation.
// The game capture card's transport-stream check runs on a short thread of its own, waited for
// within kTransportStreamCheckLimitMs.
HRESULT BuildGraphConfiguration(const CVideoSourcePlace& settings, CString& configuration,
                                const CSettings& dialogSettings, DWORD flags, HWND eventWindow,
                                UINT eventMessage, INT64 instance);
