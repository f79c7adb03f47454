#include "control/properties/utility_keys.h"

#include "app/error_log.h"
#include "app/main_dialog.h"
#include "control/properties/key_table.h"
#include "devices/capture_device_queries.h"

namespace {

constexpr PropertyKey kAssociatedAudioKey = u"utils:detectassocaud:";
constexpr PropertyKey kBuiltinAudioKey = u"utils:detectbuiltinaud:";
constexpr PropertyKey kCameraProcessKey = u"utils:detectcamactiveprocess:";
constexpr PropertyKey kUsbSpeedKey = u"utils:detectusbspeed:";

// The device a "utils:" key asks about: the key after its prefix.
CString DeviceOf(const PropertyCall& call, PropertyKey prefix) {
    return CString(call.key.str().substr(prefix.size()));
}

HRESULT ClipboardKey(CHaldorDlg& dialog, PropertyCall& call) {
    call.value = dialog.GetClipboardTextWithFallback();
    return S_OK;
}

HRESULT LogOutputKey(CHaldorDlg&, PropertyCall& call) {
    if (call.read) {
        call.value = TheErrorLog().LogOutputFileName();
        return S_OK;
    }
    return SetLogOutputFile(call.value);
}

HRESULT AssociatedAudioKey(CHaldorDlg&, PropertyCall& call) {
    return QueryAssociatedAudioDevice(DeviceOf(call, kAssociatedAudioKey), call.value);
}

HRESULT BuiltinAudioKey(CHaldorDlg&, PropertyCall& call) {
    return QueryBuiltinAudioDevice(DeviceOf(call, kBuiltinAudioKey), call.value);
}

HRESULT CameraProcessKey(CHaldorDlg&, PropertyCall& call) {
    return QueryCameraActiveProcess(DeviceOf(call, kCameraProcessKey), call.value);
}

HRESULT UsbSpeedKey(CHaldorDlg&, PropertyCall& call) {
    return QueryCameraUsbSpeed(DeviceOf(call, kUsbSpeedKey), call.value);
}

constexpr KeyRow kUtilityRows[] = {
    {u"app:clipboard", KeyMatch::kWhole, kAnyLevel, kNoDirection, ClipboardKey,
     u"the clipboard's text"},
    {u"global:logoutput", KeyMatch::kWhole, kTrustFull, kTrustFull, LogOutputKey,
     u"the file the log is copied to; empty closes it"},
    {kAssociatedAudioKey, KeyMatch::kPrefix, kAnyLevel, kNoDirection, AssociatedAudioKey,
     u"utils:detectassocaud:DEVICE: 1 when the capture device has sound of its own"},
    {kBuiltinAudioKey, KeyMatch::kPrefix, kAnyLevel, kNoDirection, BuiltinAudioKey,
     u"utils:detectbuiltinaud:DEVICE: 1 when the capture device has a built-in microphone"},
    {kCameraProcessKey, KeyMatch::kPrefix, kAnyLevel, kNoDirection, CameraProcessKey,
     u"utils:detectcamactiveprocess:DEVICE: the process using the camera"},
    {kUsbSpeedKey, KeyMatch::kPrefix, kAnyLevel, kNoDirection, UsbSpeedKey,
     u"utils:detectusbspeed:DEVICE: the capture device's USB speed"},
};

}  // namespace

std::span<const KeyRow> UtilityKeyRows() {
    return kUtilityRows;
}

bool IsUtilityKey(std::u16string_view key) {
    return key.starts_with(u"app:") || key.starts_with(u"global:") || key.starts_with(u"utils:");
}

HRESULT DispatchUtilityKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kUtilityRows, dialog, call);
}
