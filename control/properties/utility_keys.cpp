#include "control/properties/utility_keys.h"

#include "app/error_log.h"
#include "app/main_dialog.h"
#include "control/properties/key_table.h"
#include "devices/audio_detection_pending_calls.h"
#include "engines/companions/companion_interfaces.h"
#include "platform/com/class_table.h"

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
    return DetectAssociatedAudioDevice(DeviceOf(call, kAssociatedAudioKey), call.value);
}

HRESULT BuiltinAudioKey(CHaldorDlg&, PropertyCall& call) {
    return BuiltinAudioAnswer(DetectBuiltinAudioDevice(DeviceOf(call, kBuiltinAudioKey)),
                              call.value);
}

HRESULT CreateCameraConsumers(ComPtr<IZorvicCameraConsumers>& consumers) {
    return CoCreateInstance(CLSID_ZorvicCameraConsumers, nullptr, CLSCTX_ALL,
                            uuidof<IZorvicCameraConsumers>(),
                            reinterpret_cast<void**>(consumers.GetAddressOf()));
}

HRESULT CameraProcessKey(CHaldorDlg&, PropertyCall& call) {
    ComPtr<IZorvicCameraConsumers> consumers;
    if (const HRESULT hr = CreateCameraConsumers(consumers); FAILED(hr)) {
        return hr;
    }
    const CString device = DeviceOf(call, kCameraProcessKey);
    BSTR process = nullptr;
    const HRESULT hr = consumers->GetActiveProcess(device.GetString(), &process);
    if (SUCCEEDED(hr)) {
        call.value = CString(process, static_cast<int>(SysStringLen(process)));
    }
    SysFreeString(process);
    return hr;
}

HRESULT UsbSpeedKey(CHaldorDlg&, PropertyCall& call) {
    ComPtr<IZorvicCameraConsumers> consumers;
    if (const HRESULT hr = CreateCameraConsumers(consumers); FAILED(hr)) {
        return hr;
    }
    const CString device = DeviceOf(call, kUsbSpeedKey);
    LONG speed = 0;
    BSTR text = nullptr;
    const HRESULT hr = consumers->GetUsbSpeed(device.GetString(), &speed, &text);
    if (SUCCEEDED(hr)) {
        call.value.Format(u"%d,%s", static_cast<INT>(speed), text != nullptr ? text : u"");
    }
    SysFreeString(text);
    return hr;
}

constexpr KeyRow kUtilityRows[] = {
    {u"app:clipboard", KeyMatch::kWhole, kAnyLevel, kNoDirection, ClipboardKey},
    {u"global:logoutput", KeyMatch::kWhole, kTrustFull, kTrustFull, LogOutputKey},
    {kAssociatedAudioKey, KeyMatch::kPrefix, kAnyLevel, kNoDirection, AssociatedAudioKey},
    {kBuiltinAudioKey, KeyMatch::kPrefix, kAnyLevel, kNoDirection, BuiltinAudioKey},
    {kCameraProcessKey, KeyMatch::kPrefix, kAnyLevel, kNoDirection, CameraProcessKey},
    {kUsbSpeedKey, KeyMatch::kPrefix, kAnyLevel, kNoDirection, UsbSpeedKey},
};

}  // namespace

bool IsUtilityKey(std::u16string_view key) {
    return key.starts_with(u"app:") || key.starts_with(u"global:") || key.starts_with(u"utils:");
}

HRESULT DispatchUtilityKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kUtilityRows, dialog, call);
}

HRESULT BuiltinAudioAnswer(HRESULT detected, CString& value) {
    if (FAILED(detected)) {
        return detected;
    }
    value = detected == S_OK ? u"1" : u"0";
    return S_OK;
}
