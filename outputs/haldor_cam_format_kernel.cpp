#include "outputs/haldor_cam_format_kernel.h"

#include "platform/base/guid_text.h"

HRESULT CHaldorCamFormatKernel::SetDriverId(const CString& driverId) {
    if (!driverId.IsEmpty()) {
        CLSID driver{};
        const HRESULT parsed = CLSIDFromString(driverId.GetString(), &driver);
        if (FAILED(parsed)) {
            return parsed;
        }
    }
    CAutoLock lock(&m_lock);
    m_driverId = driverId;
    UpdateEnabled();
    return S_OK;
}

void CHaldorCamFormatKernel::SetSource(const CString& source) {
    CAutoLock lock(&m_lock);
    m_source = source;
    UpdateEnabled();
}

void CHaldorCamFormatKernel::Shutdown() {
    CAutoLock lock(&m_lock);
    m_driverId.Empty();
    UpdateEnabled();
}

CString CHaldorCamFormatKernel::DriverId() {
    CAutoLock lock(&m_lock);
    return m_driverId;
}

bool CHaldorCamFormatKernel::IsEnabled() {
    CAutoLock lock(&m_lock);
    return m_enabled;
}

void CHaldorCamFormatKernel::UpdateEnabled() {
    m_enabled = !m_driverId.IsEmpty() && !m_source.IsEmpty();
}
