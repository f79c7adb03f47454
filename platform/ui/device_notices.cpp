#include "platform/ui/device_notices.h"

#include <cstddef>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/hresult.h"
#include "platform/text/wide_chars.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_functions.h"

namespace {

// Registration handles start apart from the other handle kinds and are never reused.
constexpr ULONG_PTR kFirstRegistration = 0x60010;

struct Registration {
    HDEVNOTIFY handle;
    HWND recipient;
    GUID interfaceClass;
    bool allClasses;
};

struct RegistrationTable {
    std::mutex mutex;
    std::vector<Registration> registrations;
    ULONG_PTR nextHandle = kFirstRegistration;
};

RegistrationTable& NoticeRegistrations() {
    static auto* table = new RegistrationTable;
    return *table;
}

// The windows registered for the class, dropping registrations whose window is gone.
std::vector<HWND> RecipientsOf(const GUID& interfaceClass) {
    std::lock_guard lock(NoticeRegistrations().mutex);
    std::erase_if(NoticeRegistrations().registrations,
                  [](const Registration& entry) { return !IsWindow(entry.recipient); });
    std::vector<HWND> recipients;
    for (const Registration& entry : NoticeRegistrations().registrations) {
        if (entry.allClasses || entry.interfaceClass == interfaceClass) {
            recipients.push_back(entry.recipient);
        }
    }
    return recipients;
}

// A DEV_BROADCAST_DEVICEINTERFACE_W with the name running on past the structure, in storage
// aligned for it.
std::vector<DWORD> MakeInterfaceRecord(const GUID& interfaceClass, const WCHAR* name) {
    const std::size_t nameLength = name ? wcslen(name) : 0;
    const std::size_t bytes =
        offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (nameLength + 1) * sizeof(WCHAR);
    std::vector<DWORD> storage((bytes + sizeof(DWORD) - 1) / sizeof(DWORD) + 1, 0);
    auto* record = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
    record->dbcc_size = static_cast<DWORD>(bytes);
    record->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    record->dbcc_classguid = interfaceClass;
    if (nameLength > 0) {
        std::memcpy(record->dbcc_name, name, nameLength * sizeof(WCHAR));
    }
    return storage;
}

}  // namespace

HDEVNOTIFY RegisterDeviceNotificationW(HANDLE recipient, LPVOID filter, DWORD flags) {
    constexpr DWORD kKnownFlags = DEVICE_NOTIFY_ALL_INTERFACE_CLASSES;
    const auto* header = static_cast<const DEV_BROADCAST_HDR*>(filter);
    if (!header || (flags & ~kKnownFlags) != 0 || header->dbch_size < sizeof(DEV_BROADCAST_HDR) ||
        header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE ||
        header->dbch_size < offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto hwnd = static_cast<HWND>(recipient);
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    const auto* wanted = static_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(filter);
    std::lock_guard lock(NoticeRegistrations().mutex);
    auto handle = reinterpret_cast<HDEVNOTIFY>(NoticeRegistrations().nextHandle);
    NoticeRegistrations().nextHandle += 2;
    NoticeRegistrations().registrations.push_back(Registration{
        handle, hwnd, wanted->dbcc_classguid, (flags & DEVICE_NOTIFY_ALL_INTERFACE_CLASSES) != 0});
    return handle;
}

BOOL UnregisterDeviceNotification(HDEVNOTIFY handle) {
    std::lock_guard lock(NoticeRegistrations().mutex);
    if (std::erase_if(NoticeRegistrations().registrations, [handle](const Registration& entry) {
            return entry.handle == handle;
        }) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

int RaiseDeviceInterfaceChange(UINT event, const GUID& interfaceClass, const WCHAR* interfaceName) {
    std::vector<DWORD> record = MakeInterfaceRecord(interfaceClass, interfaceName);
    int told = 0;
    for (HWND recipient : RecipientsOf(interfaceClass)) {
        DWORD_PTR ignored = 0;
        // Each window handles the notice on its own thread; a window destroyed meanwhile is not
        // counted.
        if (SendMessageTimeoutW(recipient, WM_DEVICECHANGE, event,
                                reinterpret_cast<LPARAM>(record.data()), SMTO_NORMAL, INFINITE,
                                &ignored)) {
            ++told;
        }
    }
    return told;
}
