// A capture device's camera and picture controls as text: the "range:" and "value:" requests
// pages send, the value lists a camera record keeps, and the device state a camera record keeps
// (crossbar routes, filter states, control values).
#pragma once

#include <string_view>

#include "engines/mediagraph/media_graph.h"
#include "platform/base/hresult.h"
#include "platform/dshow/capture_controls.h"
#include "platform/text/cstring.h"
#include "records/presentation_camera.h"

// `request` is "range:N" (get only: "hr=%u,min=%d,max=%d,delta=%d,default=%d,caps=%d", S_OK
// whatever the device answered) or "value:N" (get: "%d,%d" of value and flags; set: `value` is
// "value[,flags]"; the device's result either way). Another request gives
// HRESULT_FROM_WIN32(ERROR_NOT_FOUND). Property numbers pass through unchecked.
HRESULT ControlValueRequest(IAMCameraControl& control, std::u16string_view request, CString& value,
                            bool get);
HRESULT ControlValueRequest(IAMVideoProcAmp& control, std::u16string_view request, CString& value,
                            bool get);

// The list "property,value,flags;..." of properties 0 to count - 1 whose value could be read,
// without a trailing ';', into `text`. E_POINTER without a control; a device that is gone
// (HRESULT_DEVICE_NOT_CONNECTED) stops the list and leaves `text` as it was.
HRESULT FormatControlValues(IAMCameraControl* control, CString& text, long count);
HRESULT FormatControlValues(IAMVideoProcAmp* control, CString& text, long count);

// Keeps in `record` what the graph's device holds now: the routes of its two crossbars, the
// saved states of its capture and audio filters, and its camera (20) and picture (10) control
// values. Parts the graph lacks keep what the record held. E_POINTER without a graph, else S_OK.
HRESULT SaveDeviceSettingsToRecord(IJXMediaGraph* graph, CVideoPlaceGlobalCam& record);
