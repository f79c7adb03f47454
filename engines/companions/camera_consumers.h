// The camera-consumers companion: which processes use a camera, how fast its USB link is, which
// audio device belongs to it, and the drag-and-drop wrapping switch of a browser window. It
// answers from the device catalogue entry of the camera (its consumers, USB speed and
// associated audio); the drag-and-drop switch is only stored.
#pragma once

#include <map>
#include <mutex>

#include "engines/companions/companion_interfaces.h"
#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/text/bstr.h"
#include "platform/ui/ui_messages.h"

namespace haldor::companions {

// The kind the companion journals under, its creation included.
constexpr char kCameraConsumersKind[] = "CameraConsumers";

class CameraConsumers final : public ComObject<IZorvicCameraConsumers> {
public:
    explicit CameraConsumers(IUnknown* outer = nullptr);

    HRESULT GetActiveProcess(const WCHAR* displayName, BSTR* process) override;
    HRESULT GetUsbSpeed(const WCHAR* displayName, LONG* speed, BSTR* text) override;
    HRESULT GetConsumers(const WCHAR* displayName, BSTR* consumers) override;
    HRESULT EnableDragDropWrapping(HWND window, BOOL enable) override;
    HRESULT IsDragDropWrappingEnabled(HWND window, BOOL* enabled) override;
    HRESULT GetAssociatedAudioDevice(const WCHAR* videoDisplayName, BSTR* audio) override;

private:
    std::mutex m_lock;
    std::map<HWND, bool> m_dragDropWrapping;
    LiveObjectToken m_live;
};

}  // namespace haldor::companions
