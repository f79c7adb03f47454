// The camera-consumers companion: which processes use a camera, how fast its USB link is, which
// audio device belongs to it, and the drag-and-drop wrapping switch of a browser window. It
// answers from the device catalogue entry of the camera (its consumers, USB speed and
// associated audio); the drag-and-drop switch is only stored.
#pragma once

#include <map>
#include <mutex>

#include "engines/engine_support/live_objects.h"
#include "platform/com/com_object.h"
#include "platform/text/bstr.h"
#include "platform/ui/ui_messages.h"

// {89786ADD-D780-4686-A834-13FC06151A7A}
inline constexpr CLSID CLSID_ZorvicCameraConsumers{
    0x89786ADD, 0xD780, 0x4686, {0xA8, 0x34, 0x13, 0xFC, 0x06, 0x15, 0x1A, 0x7A}};

// Every device query fails with HRESULT_FROM_WIN32(ERROR_NOT_FOUND) for a display name the
// catalogue does not know, and with E_POINTER without its arguments. Texts go out as new BSTRs.
struct IZorvicCameraConsumers : IUnknown {
    // {701CE257-2A4E-48D2-B9C8-ECA9B155196A}
    static constexpr InterfaceId<IZorvicCameraConsumers> iid{
        {0x701CE257, 0x2A4E, 0x48D2, {0xB9, 0xC8, 0xEC, 0xA9, 0xB1, 0x55, 0x19, 0x6A}}};

    // Slot 3. The first part ("pid:%u") of the first consumer that is "active:1"; empty when
    // none is.
    virtual HRESULT GetActiveProcess(const WCHAR* displayName, BSTR* process) = 0;
    // Slot 4. The USB speed as a number and as text.
    virtual HRESULT GetUsbSpeed(const WCHAR* displayName, LONG* speed, BSTR* text) = 0;
    // Slot 5. The consumer entries as the catalogue lists them ("pid:%u,active:%d"),
    // separated by "|".
    virtual HRESULT GetConsumers(const WCHAR* displayName, BSTR* consumers) = 0;
    // Slot 6. Switches drag-and-drop wrapping of a window on or off.
    virtual HRESULT EnableDragDropWrapping(HWND window, BOOL enable) = 0;
    // Slot 7. Whether it is on for the window (off for a window never switched).
    virtual HRESULT IsDragDropWrappingEnabled(HWND window, BOOL* enabled) = 0;
    // Slot 8. The display name of the audio capture device that belongs to the video device;
    // HRESULT_FROM_WIN32(ERROR_NOT_FOUND) when it has none.
    virtual HRESULT GetAssociatedAudioDevice(const WCHAR* videoDisplayName, BSTR* audio) = 0;
};

namespace haldor::companions {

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
