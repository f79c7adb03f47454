#include "platform/ui/device_notices.h"

#include <algorithm>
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
    HANDLE device;  // set for a handle registration, which has no class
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

// The registrations that `wanted` picks, dropping those whose window is gone.
template <class Wanted>
std::vector<Registration> RegistrationsWhere(Wanted wanted) {
    std::lock_guard lock(NoticeRegistrations().mutex);
    std::erase_if(NoticeRegistrations().registrations,
                  [](const Registration& entry) { return !IsWindow(entry.recipient); });
    std::vector<Registration> picked;
    for (const Registration& entry : NoticeRegistrations().registrations) {
        if (wanted(entry)) {
            picked.push_back(entry);
        }
    }
    return picked;
}

// Sends the notice to one window on its own thread; false when the window went meanwhile.
bool SendDeviceNotice(HWND recipient, UINT event, LPARAM record) {
    DWORD_PTR ignored = 0;
    return SendMessageTimeoutW(recipient, WM_DEVICECHANGE, event, record, SMTO_NORMAL, INFINITE,
                               &ignored) != 0;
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
    const bool forInterface =
        header != nullptr && header->dbch_devicetype == DBT_DEVTYP_DEVICEINTERFACE &&
        header->dbch_size >= offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    const bool forHandle = header != nullptr && header->dbch_devicetype == DBT_DEVTYP_HANDLE &&
                           header->dbch_size >= offsetof(DEV_BROADCAST_HANDLE, dbch_eventguid) &&
                           (flags & DEVICE_NOTIFY_ALL_INTERFACE_CLASSES) == 0;
    if ((flags & ~kKnownFlags) != 0 || (!forInterface && !forHandle)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto hwnd = static_cast<HWND>(recipient);
    if (!IsWindow(hwnd)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    Registration made{nullptr, hwnd, GUID{}, false, nullptr};
    if (forHandle) {
        made.device = static_cast<const DEV_BROADCAST_HANDLE*>(filter)->dbch_handle;
    } else {
        made.interfaceClass =
            static_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(filter)->dbcc_classguid;
        made.allClasses = (flags & DEVICE_NOTIFY_ALL_INTERFACE_CLASSES) != 0;
    }
    std::lock_guard lock(NoticeRegistrations().mutex);
    made.handle = reinterpret_cast<HDEVNOTIFY>(NoticeRegistrations().nextHandle);
    NoticeRegistrations().nextHandle += 2;
    NoticeRegistrations().registrations.push_back(made);
    return made.handle;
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
    for (const Registration& entry : RegistrationsWhere([&](const Registration& candidate) {
             return candidate.device == nullptr &&
                    (candidate.allClasses || candidate.interfaceClass == interfaceClass);
         })) {
        // Each window handles the notice on its own thread; a window destroyed meanwhile is not
        // counted.
        if (SendDeviceNotice(entry.recipient, event, reinterpret_cast<LPARAM>(record.data()))) {
            ++told;
        }
    }
    return told;
}

int RaiseDeviceHandleChange(UINT event, HANDLE device) {
    int told = 0;
    for (const Registration& entry : RegistrationsWhere([device](const Registration& candidate) {
             return device != nullptr && candidate.device == device;
         })) {
        DEV_BROADCAST_HANDLE record{};
        record.dbch_size = sizeof record;
        record.dbch_devicetype = DBT_DEVTYP_HANDLE;
        record.dbch_handle = device;
        record.dbch_hdevnotify = entry.handle;
        record.dbch_nameoffset = -1;
        if (SendDeviceNotice(entry.recipient, event, reinterpret_cast<LPARAM>(&record))) {
            ++told;
        }
    }
    return told;
}

int RaiseDeviceNodesChanged() {
    std::vector<HWND> windows;
    for (const Registration& entry : RegistrationsWhere([](const Registration&) { return true; })) {
        if (std::find(windows.begin(), windows.end(), entry.recipient) == windows.end()) {
            windows.push_back(entry.recipient);
        }
    }
    int told = 0;
    for (HWND window : windows) {
        if (SendDeviceNotice(window, DBT_DEVNODES_CHANGED, 0)) {
            ++told;
        }
    }
    return told;
}
