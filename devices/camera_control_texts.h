// A camera record's stored camera and picture controls, applied to the video source of the
// device's live graph.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "records/presentation_camera.h"

// Applies the record's "camctrl" text through the graph's "Live:VideoSource" camera control and
// its "vprocamp" text through its picture control; a control the source lacks is left out. The
// results are the device's own and are not reported.
void ApplyCameraControlTexts(IJXMediaGraph& graph, const CVideoPlaceGlobalCam& camera);
