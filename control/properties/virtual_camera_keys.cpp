#include "control/properties/virtual_camera_keys.h"

#include "app/main_dialog.h"
#include "control/properties/field_key_handlers.h"

namespace virtual_camera_keys {

HRESULT CameraSource(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value = dialog.m_camFormat.GetSource();
        return S_OK;
    }
    dialog.m_camFormat.SetSource(call.value);
    dialog.m_camFormatKernel.SetSource(call.value);
    return S_OK;
}

// Before the window exists the initialisation hands the stored id to the kernel camera.
HRESULT KernelCameraDriver(CHaldorDlg& dialog, PropertyCall& call) {
    if (call.read) {
        call.value = dialog.m_settings.m_virtualCamKernel;
        return S_OK;
    }
    dialog.m_settings.m_virtualCamKernel = call.value;
    return dialog.m_hWnd != nullptr ? dialog.m_camFormatKernel.SetDriverId(call.value) : S_OK;
}

constexpr KeyRow kRows[] = {
    {u"vcamconn", KeyMatch::kWhole, kTrustFull, kNoDirection,
     SignedKey<&CHaldorDlg::m_virtualCameraConnected>,
     u"how many virtual-camera clients take pictures"},
    {u"vcamsource", KeyMatch::kWhole, kTrustFull, kTrustFull, CameraSource,
     u"the picture the virtual cameras are fed"},
    {u"vcamkernel", KeyMatch::kWhole, kTrustFull, kTrustFull, KernelCameraDriver,
     u"the kernel camera driver's id"},
};

}  // namespace virtual_camera_keys

bool IsVirtualCameraKey(PropertyKey key) {
    return AnyRowTakesKey(virtual_camera_keys::kRows, key);
}

std::span<const KeyRow> VirtualCameraKeyRows() {
    return virtual_camera_keys::kRows;
}

HRESULT DispatchVirtualCameraKeys(CHaldorDlg& dialog, PropertyCall& call) {
    return DispatchKeyTable(virtual_camera_keys::kRows, dialog, call);
}
