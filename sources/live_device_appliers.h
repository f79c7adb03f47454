// The live device appliers that act on a graph rather than on a source (the source's own are
// members of CVideoSource): the stream-correction hint a device's graph gets, the depth camera's
// green-screen setting, and the creation of a device's graph.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/base/guid.h"
#include "platform/base/hresult.h"
#include "platform/com/com_ptr.h"
#include "records/source_place.h"

// Tells the first stream-correction effect ("Effect:JXStreamCorr0") what the device delivers: a
// clean stream (no separate audio part, no hardware dump, "source\interleaved" 0, and an
// uncompressed video capture pin) gets flag 0x200000 and the log line "cleanTS", any other
// 0x400000 and "checkTS". Nothing without a graph; missing parts are skipped. S_OK.
HRESULT ApplyLiveSourceTweaks(const CVideoSourcePlace& settings, IJXMediaGraph* graph);

// Passes the last "s" value of `key_rssmartcamconfig` ("name:value" pairs separated by '&'; 0
// when none) to the depth camera's green-screen filter, the graph's video source part. E_POINTER
// without a part; S_FALSE when the part is no such filter; else the filter's answer.
HRESULT ApplyDeviceProperties(const CVideoSourcePlace& settings, IUnknown* videoSource);

// A new media graph of `graphClass` into `graph`: the creation's result.
HRESULT CreateIsolationGraph(ComPtr<IJXMediaGraph>& graph, REFCLSID graphClass, IUnknown* outer,
                             DWORD classContext);
