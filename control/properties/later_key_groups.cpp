#include "control/properties/camera_settings_key.h"
#include "control/properties/device_list_keys.h"
#include "control/properties/experimental_keys.h"
#include "control/properties/global_script_keys.h"
#include "control/properties/html_content_keys.h"
#include "control/properties/key_groups.h"
#include "control/properties/mixer_keys.h"
#include "control/properties/output_statistics_keys.h"
#include "control/properties/presentation_property_key.h"
#include "control/properties/property_dispatcher.h"
#include "control/properties/render_option_keys.h"
#include "control/properties/scene_key_pending_calls.h"
#include "control/properties/studio_option_keys.h"
#include "control/properties/text_store_keys.h"
#include "control/properties/utility_keys.h"
#include "control/properties/view_overlay_keys.h"
#include "control/properties/viewport_option_keys.h"
#include "control/properties/virtual_microphone_key.h"

HRESULT DispatchSceneAndLaterKeys(CHaldorDlg& dialog, PropertyCall& call) {
    // The groups after the scene keys, in the order of the chain. The scene keys come first and
    // take none of these keys, so they answer for whatever is left.
    static constexpr KeyGroup kLaterGroups[] = {
        {IsOutputStatisticsKey, DispatchOutputStatisticsKeys},
        {IsTextStoreKey, DispatchTextStoreKeys},
        {IsViewOverlayKey, DispatchViewOverlayKeys},
        {IsDeviceListKey, DispatchDeviceListKeys},
        {IsRenderOptionKey, DispatchRenderOptionKeys},
        {IsHtmlContentKey, DispatchHtmlContentKeys},
        {IsGlobalScriptKey, DispatchGlobalScriptKeys},
        {IsPresentationPropertyKey, DispatchPresentationPropertyKey},
        {IsCameraSettingsKey, DispatchCameraSettingsKey},
        {IsStudioOptionKey, DispatchStudioOptionKeys},
        {IsExperimentalKey, DispatchExperimentalKeys},
        {IsMixerKey, DispatchMixerKeys},
        {IsViewportOptionKey, DispatchViewportOptionKeys},
        {IsVirtualMicrophoneKey, DispatchVirtualMicrophoneKey},
        {IsUtilityKey, DispatchUtilityKeys},
    };
    for (const KeyGroup& group : kLaterGroups) {
        if (group.takes(call.key.str())) {
            return group.handle(dialog, call);
        }
    }
    return DispatchPendingSceneKeys(dialog, call);
}
