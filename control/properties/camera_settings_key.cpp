#include "control/properties/camera_settings_key.h"

#include "app/main_dialog.h"
#include "common/xml/record_document.h"
#include "control/properties/key_table.h"
#include "records/object_id.h"

namespace {

constexpr PropertyKey kCameraSettingsKey = u"prescam:";

void TakeCameraFormat(const CVideoPlaceGlobalCam& from, CVideoPlaceGlobalCam& to) {
    to.width = from.width;
    to.height = from.height;
    to.frametime = from.frametime;
    to.videosubtype = from.videosubtype;
    to.videointerlaceflags = from.videointerlaceflags;
}

HRESULT CameraSettingsKey(CHaldorDlg& dialog, PropertyCall& call) {
    const CString device(call.key.str().substr(kCameraSettingsKey.size()));
    if (device.IsEmpty()) {
        return E_INVALIDARG;
    }
    const CString id = MakeObjectId(u"moniker", device);
    auto& cameras = dialog.presentation.global.cameras;
    const auto found = cameras.find(id);
    if (call.read) {
        if (found == cameras.end()) {
            return E_INVALIDARG;
        }
        CVideoPlaceGlobalCam copy = found->second;
        return WriteRecordDocument(u"camera", copy, call.value);
    }
    CXMLSerializeNode root(true, 0);
    if (!root.LoadDocument(call.value, false)) {
        return S_OK;
    }
    CVideoPlaceGlobalCam written;
    root.GetChild(u"camera", NODE_ELEMENT, false).ExchangeObject(written);
    // The record is made only for a value that parsed: a failed write leaves no trace.
    CVideoPlaceGlobalCam& stored = found != cameras.end() ? found->second : cameras[id];
    stored.id = id;
    TakeCameraFormat(written, stored);
    return S_OK;
}

constexpr KeyRow kCameraSettingsRows[] = {
    {kCameraSettingsKey, KeyMatch::kPrefix, kTrustFull, kTrustFull, CameraSettingsKey,
     u"prescam:DEVICE: the camera settings the presentation keeps for a capture device (XML)"},
};

}  // namespace

std::span<const KeyRow> CameraSettingsKeyRows() {
    return kCameraSettingsRows;
}

bool IsCameraSettingsKey(std::u16string_view key) {
    return AnyRowTakesKey(kCameraSettingsRows, key);
}

HRESULT DispatchCameraSettingsKey(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(kCameraSettingsRows, dialog, call);
}
