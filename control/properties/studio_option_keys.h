// Options of the item editor and of camera processing: "videoitemhtmlparams", "oemallowed",
// "smartcam:userid", "smartcam:smdnn_device_flags", "smartcam:smdnn_cache_path" and
// "slicrossfire". Every key needs full trust both ways.
#pragma once

#include <string_view>

#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsStudioOptionKey(std::u16string_view key);
// "smartcam:smdnn_cache_path" keeps its value with the environment variables in it expanded
// once; a value whose expansion would pass the platform's limit is kept as written. S_OK;
// E_NOTIMPL for another key.
HRESULT DispatchStudioOptionKeys(CHaldorDlg& dialog, PropertyCall& call);
