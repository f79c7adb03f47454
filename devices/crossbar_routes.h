// Crossbar routing of a capture device: the route lists a camera record keeps for the device's
// first and second crossbar, applied to the crossbars of its live graph.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/base/hresult.h"
#include "platform/dshow/capture_controls.h"
#include "platform/text/cstring.h"
#include "records/presentation_camera.h"

// Routes the crossbar by a comma list: entry i, when not empty and its leading number v is at
// least 0, routes output pin i to input pin v. Inner empty entries count as pins left alone; a
// trailing empty entry is no pin. The OR of the route results (0 when nothing was routed);
// E_POINTER without a crossbar.
HRESULT ApplyCommaList(IAMCrossbar* crossbar, const CString& routes);

// The crossbar's routing as such a list: for output pin i the input routed to it ("%d"), or
// nothing when none is or the question fails, the entries separated by ','. So three outputs
// routed to inputs 1, none and 0 give "1,,0". S_FALSE with `routes` as it was for a crossbar
// without output pins; E_POINTER without a crossbar; the pin count's failure.
HRESULT FormatCrossbarRouting(IAMCrossbar* crossbar, CString& routes);

// Applies the record's "xbarroute1" and "xbarroute2" lists to the graph's "Live:VideoCrossbar1"
// and "Live:VideoCrossbar2"; a crossbar the graph lacks is left out. Route failures are the
// device's own and are not reported: a device that cannot take a kept route shows what it has.
void RouteDeviceCrossbars(IJXMediaGraph& graph, const CVideoPlaceGlobalCam& camera);
