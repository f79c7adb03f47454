#include "control/properties/camera_settings_key.h"
#include "control/properties/device_list_keys.h"
#include "control/properties/experimental_keys.h"
#include "control/properties/global_script_keys.h"
#include "control/properties/host_setting_keys.h"
#include "control/properties/html_content_keys.h"
#include "control/properties/key_groups.h"
#include "control/properties/key_listing_keys.h"
#include "control/properties/mixer_keys.h"
#include "control/properties/output_statistics_keys.h"
#include "control/properties/output_status_key.h"
#include "control/properties/presentation_property_key.h"
#include "control/properties/property_dispatcher.h"
#include "control/properties/render_option_keys.h"
#include "control/properties/scene_keys.h"
#include "control/properties/screen_capture_keys.h"
#include "control/properties/studio_option_keys.h"
#include "control/properties/text_store_keys.h"
#include "control/properties/utility_keys.h"
#include "control/properties/view_overlay_keys.h"
#include "control/properties/viewport_option_keys.h"
#include "control/properties/virtual_camera_keys.h"
#include "control/properties/virtual_microphone_key.h"
#include "control/properties/window_handle_keys.h"

namespace {

// The scene keys, then the groups after them in the order of the chain; the last group of the
// chain answers for whatever key is left.
constexpr KeyGroup kLaterGroups[] = {
    {.takes = IsSceneKey, .handle = DispatchSceneKeys, .rows = SceneKeyRows},
    {.takes = IsScreenCaptureKey,
     .handle = DispatchScreenCaptureKeys,
     .rows = ScreenCaptureKeyRows},
    {.takes = IsWindowHandleKey, .handle = DispatchWindowHandleKeys, .rows = WindowHandleKeyRows},
    {.takes = IsOutputStatisticsKey,
     .handle = DispatchOutputStatisticsKeys,
     .rows = OutputStatisticsKeyRows},
    {.takes = IsHostSettingKey, .handle = DispatchHostSettingKeys, .rows = HostSettingKeyRows},
    {.takes = IsTextStoreKey, .handle = DispatchTextStoreKeys, .rows = TextStoreKeyRows},
    {.takes = IsViewOverlayKey, .handle = DispatchViewOverlayKeys, .rows = ViewOverlayKeyRows},
    {.takes = IsDeviceListKey, .handle = DispatchDeviceListKeys, .rows = DeviceListKeyRows},
    {.takes = IsRenderOptionKey, .handle = DispatchRenderOptionKeys, .rows = RenderOptionKeyRows},
    {.takes = IsHtmlContentKey, .handle = DispatchHtmlContentKeys, .rows = HtmlContentKeyRows},
    {.takes = IsGlobalScriptKey, .handle = DispatchGlobalScriptKeys, .rows = GlobalScriptKeyRows},
    {.takes = IsPresentationPropertyKey,
     .handle = DispatchPresentationPropertyKey,
     .rows = PresentationPropertyKeyRows},
    {.takes = IsCameraSettingsKey,
     .handle = DispatchCameraSettingsKey,
     .rows = CameraSettingsKeyRows},
    {.takes = IsStudioOptionKey, .handle = DispatchStudioOptionKeys, .rows = StudioOptionKeyRows},
    {.takes = IsExperimentalKey, .handle = DispatchExperimentalKeys, .rows = ExperimentalKeyRows},
    {.takes = IsMixerKey, .handle = DispatchMixerKeys, .rows = MixerKeyRows},
    {.takes = IsViewportOptionKey,
     .handle = DispatchViewportOptionKeys,
     .rows = ViewportOptionKeyRows},
    {.takes = IsVirtualCameraKey,
     .handle = DispatchVirtualCameraKeys,
     .rows = VirtualCameraKeyRows},
    {.takes = IsVirtualMicrophoneKey,
     .handle = DispatchVirtualMicrophoneKey,
     .rows = VirtualMicrophoneKeyRows},
    {.takes = IsOutputStatusKey, .handle = DispatchOutputStatusKey, .rows = OutputStatusKeyRows},
    {.takes = IsUtilityKey, .handle = DispatchUtilityKeys, .rows = UtilityKeyRows},
    {.rows = KeyListingKeyRows},
};

}  // namespace

std::span<const KeyGroup> LaterKeyGroups() {
    return kLaterGroups;
}

HRESULT DispatchSceneAndLaterKeys(CHaldorDlg& dialog, PropertyCall& call) {
    static const KeyGroupIndex index(kLaterGroups);
    return DispatchFirstKeyGroup(index, dialog, call);
}
