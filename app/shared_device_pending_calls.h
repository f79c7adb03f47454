// What the shared device graphs' messages ask of capture-device handling that it does not
// answer yet. Each function does what the host can do today,
// in one place, so that the day the owning part lands only this file changes.
#pragma once

#include "app/preloaded_sources.h"
#include "engines/mediagraph/media_graph.h"
#include "platform/text/cstring.h"

class CHaldorDlg;

// Keeps the capture output format the device's video source now reports with the device's
// crossbar settings. No crossbar settings are kept yet: nothing.
void KeepCaptureOutputFormat(CHaldorDlg& owner, const CString& sharingId,
                             IJXMediaGraph& captureGraph);
