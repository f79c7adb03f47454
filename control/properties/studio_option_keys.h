// Options of the item editor and of camera processing: "videoitemhtmlparams", "oemallowed",
// "smartcam:userid", "smartcam:smdnn_device_flags", "smartcam:smdnn_cache_path" and
// "slicrossfire". Every key needs full trust both ways.
#pragma once

#include <span>

#include <string_view>

#include "control/properties/key_table.h"
#include "control/properties/property_call.h"
#include "platform/base/hresult.h"

class CHaldorDlg;

bool IsStudioOptionKey(std::u16string_view key);
// Its keys, as its dispatch serves them and the key listing shows them.
std::span<const KeyRow> StudioOptionKeyRows();
// "smartcam:smdnn_cache_path" keeps its value with the environment variables in it expanded
// once; a value whose expansion would pass the platform's limit is kept as written. S_OK;
// E_NOTIMPL for another key.
HRESULT DispatchStudioOptionKeys(CHaldorDlg& dialog, PropertyCall& call);
