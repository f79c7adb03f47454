#include "control/properties/device_list_keys.h"
#include "control/properties/global_script_keys.h"
#include "control/properties/key_groups.h"
#include "control/properties/presentation_property_key.h"
#include "control/properties/scene_key_pending_calls.h"

HRESULT DispatchSceneAndLaterKeys(CHaldorDlg& dialog, PropertyCall& call) {
    if (IsDeviceListKey(call.key.str())) {
        return DispatchDeviceListKeys(dialog, call);
    }
    if (IsGlobalScriptKey(call.key.str())) {
        return DispatchGlobalScriptKeys(dialog, call);
    }
    if (IsPresentationPropertyKey(call.key.str())) {
        return DispatchPresentationPropertyKey(dialog, call);
    }
    return DispatchPendingSceneKeys(dialog, call);
}
