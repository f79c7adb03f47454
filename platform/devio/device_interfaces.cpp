#include "platform/devio/device_interfaces.h"

#include <algorithm>
#include <mutex>

#include "platform/base/hresult.h"
#include "platform/kernel/handles.h"
#include "platform/text/wide_chars.h"

namespace haldor::devio {
namespace {

// One present interface and the handles opened on it.
struct PresentInterface {
    DeviceInterface device;
    std::shared_ptr<DeviceDriver> driver;
    std::vector<HANDLE> openHandles;
};

// A file opened on an interface. It holds its driver only while the interface is present.
class DeviceFile final : public kernel::KernelObject {
public:
    explicit DeviceFile(std::weak_ptr<DeviceDriver> driver) : m_driver(std::move(driver)) {}
    std::shared_ptr<DeviceDriver> Driver() const { return m_driver.lock(); }

private:
    std::weak_ptr<DeviceDriver> m_driver;
};

struct InterfaceTable {
    std::mutex mutex;
    std::vector<PresentInterface> present;
};

InterfaceTable& Interfaces() {
    static auto* table = new InterfaceTable;
    return *table;
}

bool SamePath(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](WCHAR x, WCHAR y) {
               return towlower(x) == towlower(y);
           });
}

std::vector<PresentInterface>::iterator FindPresent(std::u16string_view path) {
    std::vector<PresentInterface>& present = Interfaces().present;
    return std::find_if(present.begin(), present.end(), [path](const PresentInterface& entry) {
        return SamePath(entry.device.path, path);
    });
}

BOOL FailDeviceCall(DWORD error) {
    SetLastError(error);
    return FALSE;
}

}  // namespace

std::vector<DeviceInterface> PresentDeviceInterfaces(const GUID& interfaceClass) {
    std::lock_guard lock(Interfaces().mutex);
    std::vector<DeviceInterface> found;
    for (const PresentInterface& entry : Interfaces().present) {
        if (entry.device.interfaceClass == interfaceClass) {
            found.push_back(entry.device);
        }
    }
    return found;
}

std::optional<DeviceInterface> FindDeviceInterface(std::u16string_view path) {
    std::lock_guard lock(Interfaces().mutex);
    const auto found = FindPresent(path);
    if (found == Interfaces().present.end()) {
        return std::nullopt;
    }
    return found->device;
}

bool IsDeviceInterfacePath(const WCHAR* path) {
    return path != nullptr && wcsncmp(path, u"\\\\?\\", 4) == 0;
}

HANDLE OpenDeviceInterface(const WCHAR* path) {
    if (path == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard lock(Interfaces().mutex);
    const auto found = FindPresent(path);
    if (found == Interfaces().present.end()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    HANDLE handle = kernel::AddHandle(std::make_shared<DeviceFile>(found->driver));
    if (handle != nullptr) {
        // Closed handles are dropped here now and then, so the list stays as long as the
        // handles open at once.
        std::erase_if(found->openHandles,
                      [](HANDLE open) { return !kernel::FindHandleAs<DeviceFile>(open); });
        found->openHandles.push_back(handle);
    }
    return handle;
}

bool AddDeviceInterface(DeviceInterface device, std::shared_ptr<DeviceDriver> driver) {
    std::lock_guard lock(Interfaces().mutex);
    if (FindPresent(device.path) != Interfaces().present.end()) {
        return false;
    }
    Interfaces().present.push_back(PresentInterface{std::move(device), std::move(driver), {}});
    return true;
}

std::vector<HANDLE> RemoveDeviceInterface(std::u16string_view path) {
    PresentInterface removed;
    {
        std::lock_guard lock(Interfaces().mutex);
        const auto found = FindPresent(path);
        if (found == Interfaces().present.end()) {
            return {};
        }
        removed = std::move(*found);
        Interfaces().present.erase(found);
    }
    std::erase_if(removed.openHandles,
                  [](HANDLE open) { return !kernel::FindHandleAs<DeviceFile>(open); });
    // The driver goes with the last reference here, unless a call is in progress.
    return removed.openHandles;
}

}  // namespace haldor::devio

BOOL DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                     LPDWORD returned, OVERLAPPED* overlapped) {
    using haldor::devio::FailDeviceCall;
    const auto file = haldor::kernel::FindHandleAs<haldor::devio::DeviceFile>(device);
    if (!file) {
        return FailDeviceCall(ERROR_INVALID_HANDLE);
    }
    if (overlapped != nullptr || (in == nullptr && inSize != 0) ||
        (out == nullptr && outSize != 0)) {
        return FailDeviceCall(ERROR_INVALID_PARAMETER);
    }
    const std::shared_ptr<haldor::devio::DeviceDriver> driver = file->Driver();
    if (!driver) {
        return FailDeviceCall(ERROR_DEVICE_NOT_CONNECTED);
    }
    DWORD written = 0;
    const DWORD error = driver->Control(code, static_cast<const BYTE*>(in), inSize,
                                        static_cast<BYTE*>(out), outSize, &written);
    if (returned != nullptr) {
        *returned = error == ERROR_SUCCESS ? std::min(written, outSize) : 0;
    }
    return error == ERROR_SUCCESS ? TRUE : FailDeviceCall(error);
}
