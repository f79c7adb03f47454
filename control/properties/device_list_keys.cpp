#include "control/properties/device_list_keys.h"

#include "devices/device_list_xml.h"

namespace {

constexpr std::u16string_view kCaptureDevicesKey = u"dshowenum:";
constexpr std::u16string_view kAudioEndpointsKey = u"wasapienum";

}  // namespace

bool IsDeviceListKey(std::u16string_view key) {
    return key.starts_with(kCaptureDevicesKey) || key.starts_with(kAudioEndpointsKey);
}

HRESULT DispatchDeviceListKeys(CHaldorDlg&, PropertyCall& call) {
    const std::u16string_view key = call.key.str();
    if (!call.read || !IsDeviceListKey(key)) {
        return E_NOTIMPL;
    }
    if (key.starts_with(kCaptureDevicesKey)) {
        return WriteCaptureDeviceListXml(CString(key.substr(kCaptureDevicesKey.size())),
                                         call.value);
    }
    return WriteAudioEndpointListXml(call.value);
}
