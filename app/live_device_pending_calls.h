// What building a live device graph asks of the external capture process, which is still to
// come. It does what the host can do today, in one place, so that the day the owning part lands
// only this file changes.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/base/hresult.h"
#include "platform/dshow/filter_interfaces.h"
#include "platform/dshow/media_type.h"
#include "platform/text/cstring.h"
#include "records/presentation_camera.h"
#include "records/source_place.h"

struct PreloadedSourceEntry;

// A device known to be captured in the companion process starts that process here and keeps it
// as the entry's external process. The process is not started yet: the device is captured in
// this process (S_FALSE, the entry keeps none).
HRESULT StartExternalCaptureProcess(const CVideoSourcePlace& settings, PreloadedSourceEntry& entry);
