// "prescam:" + device: the camera settings the presentation keeps for one capture device, as the
// XML element "camera", under the device's sharing id (MakeObjectId of "moniker" and the device
// text).
#pragma once

#include <span>

#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsCameraSettingsKey(std::u16string_view key);
// Its keys, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> CameraSettingsKeyRows();
// Full trust both ways. A read gives the device's record as a "camera" document. A write reads a
// "camera" document and takes its format (width, height, frame time, subtype, interlace flags)
// into the device's record, made with its defaults when the device has none; routes and control
// values stay. A value that is not XML changes nothing, and makes no record. S_OK;
// E_INVALIDARG for an empty device, or a read of a device without a record.
HRESULT DispatchCameraSettingsKey(CHaldorDlg& dialog, PropertyCall& call);
