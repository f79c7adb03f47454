#include "devices/capture_device_queries.h"

#include "app/audio_object_text.h"
#include "devices/audio_detection.h"
#include "engines/companions/companion_interfaces.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"

namespace {

HRESULT CreateCameraConsumers(ComPtr<IZorvicCameraConsumers>& consumers) {
    return CoCreateInstance(CLSID_ZorvicCameraConsumers, nullptr, CLSCTX_ALL,
                            uuidof<IZorvicCameraConsumers>(),
                            reinterpret_cast<void**>(consumers.GetAddressOf()));
}

}  // namespace

HRESULT QueryAssociatedAudioDevice(const CString& device, CString& value) {
    return DetectAssociatedAudioDevice(device, value);
}

HRESULT QueryBuiltinAudioDevice(const CString& device, CString& value) {
    return BuiltinAudioAnswer(DetectBuiltinAudioDevice(device), value);
}

HRESULT QueryCameraActiveProcess(const CString& device, CString& value) {
    ComPtr<IZorvicCameraConsumers> consumers;
    if (const HRESULT hr = CreateCameraConsumers(consumers); FAILED(hr)) {
        return hr;
    }
    BSTR process = nullptr;
    const HRESULT hr = consumers->GetActiveProcess(device.GetString(), &process);
    const CString text = TakeBstrText(process);
    if (SUCCEEDED(hr)) {
        value = text;
    }
    return hr;
}

HRESULT QueryCameraUsbSpeed(const CString& device, CString& value) {
    ComPtr<IZorvicCameraConsumers> consumers;
    if (const HRESULT hr = CreateCameraConsumers(consumers); FAILED(hr)) {
        return hr;
    }
    LONG speed = 0;
    BSTR text = nullptr;
    const HRESULT hr = consumers->GetUsbSpeed(device.GetString(), &speed, &text);
    const CString speedText = TakeBstrText(text);
    if (SUCCEEDED(hr)) {
        value.Format(u"%d,%s", static_cast<INT>(speed), speedText.GetString());
    }
    return hr;
}

HRESULT BuiltinAudioAnswer(HRESULT detected, CString& value) {
    if (FAILED(detected)) {
        return detected;
    }
    value = detected == S_OK ? u"1" : u"0";
    return S_OK;
}
