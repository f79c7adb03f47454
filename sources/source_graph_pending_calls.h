// What the media graphs and appliers of sources ask of parts of the program still to come: the
// device settings kept in camera records. Each does what
// the program holds today, so that each caller keeps its one call and only this file changes as
// those parts land.
#pragma once

#include "engines/mediagraph/media_graph.h"
#include "platform/base/hresult.h"
#include "platform/text/cstring.h"
#include "records/presentation_camera.h"

class CVideoSource;

// Keeps the device's crossbar routes, filter states and control values from `graph` in its
// camera record (SaveDeviceSettingsToRecord). The device control values are not read yet:
// the record keeps what it holds (S_OK).
HRESULT SaveDeviceSettingsToRecord(IJXMediaGraph* graph, CVideoPlaceGlobalCam& record);
