#include "htmlui/device_change_subscriptions.h"

bool DeviceChangeSubscriptions::Subscribe(HWND window, const CString& frame) {
    CAutoLock lock(&m_lock);
    m_frames.insert(frame);
    if (m_registration == nullptr && window != nullptr) {
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = static_cast<DWORD>(sizeof(filter));
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        m_registration =
            RegisterDeviceNotificationW(window, &filter, DEVICE_NOTIFY_ALL_INTERFACE_CLASSES);
    }
    return m_registration != nullptr;
}

bool DeviceChangeSubscriptions::Unsubscribe(const CString& frame) {
    CAutoLock lock(&m_lock);
    m_frames.erase(frame);
    if (m_frames.empty() && m_registration != nullptr &&
        UnregisterDeviceNotification(m_registration)) {
        m_registration = nullptr;
    }
    return m_registration == nullptr;
}

void DeviceChangeSubscriptions::EndRegistration() {
    CAutoLock lock(&m_lock);
    if (m_registration != nullptr) {
        UnregisterDeviceNotification(m_registration);
        m_registration = nullptr;
    }
}

std::vector<CString> DeviceChangeSubscriptions::FramesToTell() const {
    CAutoLock lock(&m_lock);
    if (m_registration == nullptr) {
        return {};
    }
    return {m_frames.begin(), m_frames.end()};
}

bool DeviceChangeSubscriptions::IsRegistered() const {
    CAutoLock lock(&m_lock);
    return m_registration != nullptr;
}
