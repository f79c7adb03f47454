#include "engines/companions/camera_consumers.h"

#include <optional>

#include "engines/companions/bstr_out.h"
#include "engines/companions/companions_module.h"
#include "platform/dshow/device_catalogue.h"

namespace haldor::companions {
namespace {

constexpr HRESULT kUnknownDevice = HRESULT_FROM_WIN32(ERROR_NOT_FOUND);

std::optional<devices::DeviceEntry> Device(const WCHAR* displayName) {
    return devices::FindDevice(displayName);
}

}  // namespace

CameraConsumers::CameraConsumers(IUnknown* outer)
    : ComObject(outer), m_live(LiveObjects(), this, kCameraConsumersKind) {}

HRESULT CameraConsumers::GetActiveProcess(const WCHAR* displayName, BSTR* process) {
    std::string arguments = JournalText(displayName);
    if (HRESULT failure = ScriptedFailure(kCameraConsumersKind, "GetActiveProcess", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (displayName == nullptr || process == nullptr) {
        return Journaled(kCameraConsumersKind, "GetActiveProcess", arguments, E_POINTER);
    }
    *process = nullptr;
    std::optional<devices::DeviceEntry> device = Device(displayName);
    if (!device) {
        return Journaled(kCameraConsumersKind, "GetActiveProcess", arguments, kUnknownDevice);
    }
    std::u16string_view active;
    for (const std::u16string& consumer : device->consumers) {
        std::u16string_view entry(consumer);
        std::size_t comma = entry.find(u',');
        if (comma != std::u16string_view::npos && entry.substr(comma + 1) == u"active:1") {
            active = entry.substr(0, comma);
            break;
        }
    }
    return Journaled(kCameraConsumersKind, "GetActiveProcess", arguments,
                     AllocateBstr(active, process));
}

HRESULT CameraConsumers::GetUsbSpeed(const WCHAR* displayName, LONG* speed, BSTR* text) {
    std::string arguments = JournalText(displayName);
    if (HRESULT failure = ScriptedFailure(kCameraConsumersKind, "GetUsbSpeed", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (displayName == nullptr || speed == nullptr || text == nullptr) {
        return Journaled(kCameraConsumersKind, "GetUsbSpeed", arguments, E_POINTER);
    }
    *text = nullptr;
    std::optional<devices::DeviceEntry> device = Device(displayName);
    if (!device) {
        return Journaled(kCameraConsumersKind, "GetUsbSpeed", arguments, kUnknownDevice);
    }
    *speed = device->usbSpeed;
    return Journaled(kCameraConsumersKind, "GetUsbSpeed", arguments,
                     AllocateBstr(device->usbSpeedText, text));
}

HRESULT CameraConsumers::GetConsumers(const WCHAR* displayName, BSTR* consumers) {
    std::string arguments = JournalText(displayName);
    if (HRESULT failure = ScriptedFailure(kCameraConsumersKind, "GetConsumers", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (displayName == nullptr || consumers == nullptr) {
        return Journaled(kCameraConsumersKind, "GetConsumers", arguments, E_POINTER);
    }
    *consumers = nullptr;
    std::optional<devices::DeviceEntry> device = Device(displayName);
    if (!device) {
        return Journaled(kCameraConsumersKind, "GetConsumers", arguments, kUnknownDevice);
    }
    std::u16string joined;
    for (const std::u16string& consumer : device->consumers) {
        if (!joined.empty()) {
            joined += u'|';
        }
        joined += consumer;
    }
    return Journaled(kCameraConsumersKind, "GetConsumers", arguments,
                     AllocateBstr(joined, consumers));
}

HRESULT CameraConsumers::EnableDragDropWrapping(HWND window, BOOL enable) {
    std::string arguments =
        std::string(window == nullptr ? "(null)" : "window") + "," + std::to_string(enable);
    if (HRESULT failure =
            ScriptedFailure(kCameraConsumersKind, "EnableDragDropWrapping", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (window == nullptr) {
        return Journaled(kCameraConsumersKind, "EnableDragDropWrapping", arguments, E_INVALIDARG);
    }
    {
        std::lock_guard lock(m_lock);
        m_dragDropWrapping[window] = enable != FALSE;
    }
    return Journaled(kCameraConsumersKind, "EnableDragDropWrapping", arguments, S_OK);
}

HRESULT CameraConsumers::IsDragDropWrappingEnabled(HWND window, BOOL* enabled) {
    std::string arguments = window == nullptr ? "(null)" : "window";
    if (HRESULT failure =
            ScriptedFailure(kCameraConsumersKind, "IsDragDropWrappingEnabled", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (enabled == nullptr) {
        return Journaled(kCameraConsumersKind, "IsDragDropWrappingEnabled", arguments, E_POINTER);
    }
    {
        std::lock_guard lock(m_lock);
        auto found = m_dragDropWrapping.find(window);
        *enabled = found != m_dragDropWrapping.end() && found->second;
    }
    return Journaled(kCameraConsumersKind, "IsDragDropWrappingEnabled", arguments, S_OK);
}

HRESULT CameraConsumers::GetAssociatedAudioDevice(const WCHAR* videoDisplayName, BSTR* audio) {
    std::string arguments = JournalText(videoDisplayName);
    if (HRESULT failure =
            ScriptedFailure(kCameraConsumersKind, "GetAssociatedAudioDevice", arguments);
        FAILED(failure)) {
        return failure;
    }
    if (videoDisplayName == nullptr || audio == nullptr) {
        return Journaled(kCameraConsumersKind, "GetAssociatedAudioDevice", arguments, E_POINTER);
    }
    *audio = nullptr;
    std::optional<devices::DeviceEntry> device = Device(videoDisplayName);
    if (!device || device->associatedAudio.empty()) {
        return Journaled(kCameraConsumersKind, "GetAssociatedAudioDevice", arguments,
                         kUnknownDevice);
    }
    return Journaled(kCameraConsumersKind, "GetAssociatedAudioDevice", arguments,
                     AllocateBstr(device->associatedAudio, audio));
}

}  // namespace haldor::companions
