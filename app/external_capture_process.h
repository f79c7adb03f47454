// Starting the companion camera capture process for a device entry whose device is captured
// apart from the host.
#pragma once

#include "platform/base/hresult.h"
#include "records/source_place.h"

struct PreloadedSourceEntry;

// Starts "Zorvic.cam" from the executable's folder for the source's device and keeps it as the
// entry's external process. The process's failure to start as an HRESULT, the entry then
// keeping none.
HRESULT StartExternalCaptureProcess(const CVideoSourcePlace& settings, PreloadedSourceEntry& entry);
