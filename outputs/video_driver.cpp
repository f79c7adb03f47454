#include "outputs/video_driver.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "common/util/text_helpers.h"
#include "platform/base/guid_text.h"
#include "platform/base/hresult.h"
#include "platform/camdriver/camera_driver_codes.h"
#include "platform/clock/clock.h"
#include "platform/com/com_init.h"
#include "platform/devio/device_interfaces.h"
#include "platform/dshow/device_enumeration.h"
#include "platform/ipc/named_pipes.h"
#include "platform/kernel/events.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/wait.h"
#include "platform/text/wide_chars.h"
#include "platform/ui/device_notices.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/message_wait.h"
#include "platform/ui/window_classes.h"
#include "platform/ui/window_functions.h"

namespace video_driver {

constexpr DWORD kDriverRgb32 = 0x52474234;
constexpr DWORD kPollMs = 2000;
constexpr DWORD kFirstReportDelayMs = 1000;
constexpr WCHAR kMonikerPrefix[] = u"@device:pnp:";

// The part of a hardware id that names the driver: from its first "{" to the next "}", both
// included; the whole id when it has no "{".
std::u16string_view DriverPartOf(std::u16string_view hardwareId) {
    const std::size_t open = hardwareId.find(u'{');
    if (open == std::u16string_view::npos) {
        return hardwareId;
    }
    const std::size_t close = hardwareId.find(u'}', open);
    return hardwareId.substr(open, close == std::u16string_view::npos ? close : close - open + 1);
}

bool CarriesDriverId(const haldor::devio::DeviceInterface& device, const GUID& deviceId) {
    if (device.hardwareIds.empty()) {
        return false;
    }
    WCHAR wanted[GUID_STRING_BUFFER];
    StringFromGUID2(deviceId, wanted, GUID_STRING_BUFFER);
    const std::u16string part(DriverPartOf(device.hardwareIds.front()));
    return _wcsicmp(part.c_str(), wanted) == 0;
}

GUID EffectiveDriverId(const GUID* deviceId) {
    return deviceId != nullptr && *deviceId != GUID_NULL
               ? *deviceId
               : haldor::camdriver::kCameraDriverDefaultId;
}

HRESULT LastErrorResult() {
    const DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

// A control call on a handle of the device; false when it fails.
bool Control(HANDLE device, DWORD code, const void* in, DWORD inSize, void* out, DWORD outSize,
             DWORD* returned = nullptr) {
    DWORD ignored = 0;
    return DeviceIoControl(device, code, const_cast<void*>(in), inSize, out, outSize,
                           returned != nullptr ? returned : &ignored, nullptr) != FALSE;
}

// Registers or unregisters (by `code`) the state and format events with the driver.
bool HandEvents(HANDLE device, DWORD code, HANDLE stateEvent, HANDLE formatEvent) {
    const haldor::camdriver::CameraDriverEventBlock events{reinterpret_cast<UINT_PTR>(stateEvent),
                                                           reinterpret_cast<UINT_PTR>(formatEvent)};
    return Control(device, code, &events, sizeof events, nullptr, 0);
}

}  // namespace video_driver

CVideoDriver::CVideoDriver(const GUID* deviceId, CVideoDeviceNotify* notify, HWND recipient)
    : m_deviceId(video_driver::EffectiveDriverId(deviceId)),
      m_notify(notify),
      m_recipient(recipient),
      m_fourcc(video_driver::kDriverRgb32),
      m_stop(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_started(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_wake(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_stateEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_formatEvent(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
    m_thread = std::thread([this] { RunStateThread(); });
    // The thread sets the started event before anything else can end it.
    WaitForSingleObject(m_started, INFINITE);
}

CVideoDriver::~CVideoDriver() {
    Close();
    SetEvent(m_stop);
    if (m_thread.joinable()) {
        m_thread.join();
    }
    for (HANDLE event : {m_stop, m_started, m_wake, m_stateEvent, m_formatEvent}) {
        CloseHandle(event);
    }
}

HANDLE CVideoDriver::FindDevice() {
    // What is left when no interface of the driver is present at all.
    SetLastError(ERROR_FILE_NOT_FOUND);
    for (const haldor::devio::DeviceInterface& device :
         haldor::devio::PresentDeviceInterfaces(KSCATEGORY_CAPTURE)) {
        if (!video_driver::CarriesDriverId(device, m_deviceId)) {
            continue;
        }
        HANDLE handle = CreateFileW(device.path.c_str(), MAXIMUM_ALLOWED, 0, nullptr, OPEN_EXISTING,
                                    0, nullptr);
        if (handle != INVALID_HANDLE_VALUE && handle != nullptr) {
            return handle;
        }
    }
    return nullptr;
}

bool CVideoDriver::IsPresent() {
    {
        CAutoLock lock(&m_lock);
        if (m_device != nullptr) {
            return true;
        }
    }
    HANDLE device = FindDevice();
    if (device == nullptr) {
        return false;
    }
    CloseHandle(device);
    return true;
}

HRESULT CVideoDriver::Open() {
    using namespace haldor::camdriver;  // NOLINT: the driver's codes and blocks
    using video_driver::Control;
    CAutoLock lock(&m_lock);
    if (m_device != nullptr) {
        return S_OK;
    }
    HANDLE device = FindDevice();
    if (device == nullptr) {
        return video_driver::LastErrorResult();
    }
    m_device = device;
    DEV_BROADCAST_HANDLE filter{};
    filter.dbch_size = sizeof filter;
    filter.dbch_devicetype = DBT_DEVTYP_HANDLE;
    filter.dbch_handle = device;
    HWND recipient = m_window != nullptr ? m_window : m_recipient;
    m_deviceNotification =
        recipient != nullptr
            ? RegisterDeviceNotificationW(recipient, &filter, DEVICE_NOTIFY_WINDOW_HANDLE)
            : nullptr;
    CameraDriverFormatBlock format{};
    if (Control(device, kCameraCodeCurrentFormat, nullptr, 0, &format, sizeof format)) {
        m_width = format.width;
        m_height = format.height;
        m_fourcc = format.fourcc;
    }
    m_eventsRegistered =
        video_driver::HandEvents(device, kCameraCodeRegisterEvents, m_stateEvent, m_formatEvent);
    m_polling = !m_eventsRegistered;
    SetEvent(m_wake);
    return S_OK;
}

void CVideoDriver::Close() {
    using haldor::camdriver::kCameraCodeUnregisterEvents;
    CAutoLock lock(&m_lock);
    if (m_device == nullptr) {
        return;
    }
    if (m_eventsRegistered) {
        video_driver::HandEvents(m_device, kCameraCodeUnregisterEvents, m_stateEvent,
                                 m_formatEvent);
        m_eventsRegistered = false;
    }
    if (m_deviceNotification != nullptr) {
        UnregisterDeviceNotification(m_deviceNotification);
        m_deviceNotification = nullptr;
    }
    SetEvent(m_wake);
    CloseHandle(m_device);
    m_device = nullptr;
}

bool CVideoDriver::ControlOnHandle(DWORD code, const void* in, DWORD inSize, void* out,
                                   DWORD outSize, DWORD* returned) {
    CAutoLock lock(&m_lock);
    return m_device != nullptr &&
           video_driver::Control(m_device, code, in, inSize, out, outSize, returned);
}

bool CVideoDriver::IsStreaming() {
    DWORD state = 0;
    return ControlOnHandle(haldor::camdriver::kCameraCodeState, nullptr, 0, &state, sizeof state,
                           nullptr) &&
           state == haldor::camdriver::kCameraStateStreaming;
}

DWORD CVideoDriver::GetConsumerProcessId(WORD index) {
    ULONGLONG processId = 0;
    if (!ControlOnHandle(haldor::camdriver::kCameraCodeConsumerProcess, &index, sizeof index,
                         &processId, sizeof processId, nullptr)) {
        return 0;
    }
    return static_cast<DWORD>(processId);
}

HRESULT CVideoDriver::GetConsumerImagePath(WORD index, WCHAR* buffer, DWORD* length) {
    using haldor::camdriver::kCameraCodeConsumerImage;
    if (length == nullptr) {
        return E_POINTER;
    }
    CAutoLock lock(&m_lock);
    if (m_device == nullptr) {
        return E_HANDLE;
    }
    BYTE request[4] = {static_cast<BYTE>(index & 0xFF), static_cast<BYTE>(index >> 8), 1, 0};
    DWORD characters = 0;
    SetLastError(ERROR_SUCCESS);
    if (!video_driver::Control(m_device, kCameraCodeConsumerImage, request, sizeof request,
                               &characters, sizeof characters) ||
        characters == 0) {
        const DWORD error = GetLastError();
        return error != ERROR_SUCCESS ? HRESULT_FROM_WIN32(error) : E_UNEXPECTED;
    }
    if (buffer == nullptr || *length < characters + 1) {
        *length = characters;
        return S_FALSE;
    }
    std::vector<WCHAR> path(characters);
    DWORD returned = 0;
    if (!video_driver::Control(m_device, kCameraCodeConsumerImage, request, sizeof request,
                               path.data(), characters * sizeof(WCHAR), &returned)) {
        return video_driver::LastErrorResult();
    }
    CString text(path.data(), static_cast<int>(returned / sizeof(WCHAR)));
    DevicePathToDosPath(text);
    // The drive form may be longer than the device form: what does not fit is cut.
    const DWORD copied = std::min<DWORD>(static_cast<DWORD>(text.GetLength()), *length - 1);
    std::memcpy(buffer, text.GetString(), copied * sizeof(WCHAR));
    buffer[copied] = 0;
    *length = copied;
    return S_OK;
}

void CVideoDriver::GetFormat(INT& width, INT& height, DWORD& fourcc) {
    CAutoLock lock(&m_lock);
    width = m_width;
    height = m_height;
    fourcc = m_fourcc;
}

bool CVideoDriver::IsDriverDevicePath(const WCHAR* devicePath, const GUID* deviceId) {
    if (devicePath == nullptr) {
        return false;
    }
    if (StartsWithNoCase(devicePath, video_driver::kMonikerPrefix)) {
        devicePath += wcslen(video_driver::kMonikerPrefix);
    }
    const std::optional<haldor::devio::DeviceInterface> device =
        haldor::devio::FindDeviceInterface(devicePath);
    return device &&
           video_driver::CarriesDriverId(*device, video_driver::EffectiveDriverId(deviceId));
}

LRESULT CVideoDriver::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DEVICECHANGE) {
        auto* client = reinterpret_cast<CVideoDriver*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (client != nullptr) {
            client->OnDeviceChange(wParam, lParam);
        }
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void CVideoDriver::OnDeviceChange(WPARAM event, LPARAM record) {
    if (event == DBT_DEVICEQUERYREMOVE || event == DBT_DEVICEREMOVECOMPLETE) {
        const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(record);
        if (header == nullptr || header->dbch_devicetype != DBT_DEVTYP_HANDLE) {
            return;
        }
        const auto* handle = reinterpret_cast<const DEV_BROADCAST_HANDLE*>(record);
        bool ours = false;
        {
            CAutoLock lock(&m_lock);
            ours =
                m_deviceNotification != nullptr && handle->dbch_hdevnotify == m_deviceNotification;
        }
        if (ours) {
            Close();
        }
    } else if (event == DBT_DEVICEARRIVAL || event == DBT_DEVNODES_CHANGED) {
        const BYTE present = IsPresent() ? 1 : 0;
        if (present != m_present) {
            m_present = present;
            m_presenceReported = true;
            if (m_notify != nullptr) {
                present ? m_notify->OnDriverStarted() : m_notify->OnDriverStopped();
            }
        }
    }
}

void CVideoDriver::CreateOwnWindow() {
    m_windowClass.Format(u"%s%d", u"CVideoDriver", static_cast<int>(GetTickCount()));
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = &CVideoDriver::WindowProcedure;
    windowClass.lpszClassName = m_windowClass.GetString();
    // A class of the same name left by another client of this tick is reused.
    RegisterClassW(&windowClass);
    m_window = CreateWindowExW(0, m_windowClass.GetString(), u"CVideoDriver", WS_OVERLAPPED, 0, 0,
                               640, 480, nullptr, nullptr, nullptr, nullptr);
    if (m_window == nullptr) {
        return;
    }
    SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Arrivals of capture interfaces come only to windows that asked for them.
    DEV_BROADCAST_DEVICEINTERFACE_W filter{};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = KSCATEGORY_CAPTURE;
    m_arrivalNotification =
        RegisterDeviceNotificationW(m_window, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void CVideoDriver::DestroyOwnWindow() {
    if (m_arrivalNotification != nullptr) {
        UnregisterDeviceNotification(m_arrivalNotification);
    }
    if (m_window != nullptr) {
        SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        {
            CAutoLock lock(&m_lock);
            DestroyWindow(m_window);
            m_window = nullptr;
        }
        UnregisterClassW(m_windowClass.GetString(), nullptr);
    }
}

void CVideoDriver::RunStateThread() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (m_recipient == nullptr) {
        CAutoLock lock(&m_lock);
        CreateOwnWindow();
    }
    m_present = IsPresent() ? 1 : 0;
    SetEvent(m_started);
    // The first report waits a second, which the client's end cuts short. Device notices sent
    // meanwhile are served (their senders wait for them), and what they report is not
    // reported again.
    if (MsgWaitForMultipleObjects(1, &m_stop, FALSE, video_driver::kFirstReportDelayMs, 0) !=
        WAIT_OBJECT_0) {
        if (m_present && !m_presenceReported && m_notify != nullptr) {
            m_notify->OnDriverStarted();
        }
        FollowDriverState();
    }
    DestroyOwnWindow();
    CoUninitialize();
}

void CVideoDriver::FollowDriverState() {
    using namespace haldor::camdriver;  // NOLINT: the driver's codes and blocks
    using video_driver::Control;
    bool streaming = false;
    bool opened = false;
    bool reportedOpen = false;
    bool refresh = false;
    bool forced = false;
    do {
        if (opened != reportedOpen) {
            if (opened && m_present) {
                refresh = true;
                if (m_notify != nullptr) {
                    m_notify->OnActive();
                }
            } else if (m_notify != nullptr) {
                m_notify->OnInactive();
            }
            reportedOpen = opened;
        }
        if (refresh || forced) {
            if (HANDLE device = FindDevice()) {
                const bool previous = streaming;
                DWORD state = 0;
                if (Control(device, kCameraCodeState, nullptr, 0, &state, sizeof state)) {
                    streaming = state == kCameraStateStreaming;
                }
                if (streaming && (!previous || forced) && m_notify != nullptr) {
                    CameraDriverFormatBlock format{};
                    DWORD rate[2] = {0, 0};
                    Control(device, kCameraCodeStreamedFormat, nullptr, 0, &format, sizeof format);
                    Control(device, kCameraCodeFrameRate, nullptr, 0, rate, sizeof rate);
                    const INT size[2] = {format.width, format.height};
                    m_notify->OnFormat(size, &format.fourcc, rate);
                }
                if (streaming != previous && m_notify != nullptr) {
                    const BYTE flag = streaming ? 1 : 0;
                    m_notify->OnStateFlag(&flag);
                }
                refresh = forced = false;
                CloseHandle(device);
            }
        }
        const bool polling = m_polling;
        HANDLE handles[4] = {m_stop, m_wake, m_stateEvent, m_formatEvent};
        const DWORD count = polling ? 2 : 4;
        const DWORD timeout = polling ? video_driver::kPollMs : INFINITE;
        const DWORD waited =
            m_window != nullptr
                ? MsgWaitForMultipleObjects(count, handles, FALSE, timeout, QS_ALLINPUT)
                : WaitForMultipleObjects(count, handles, FALSE, timeout);
        if (waited == WAIT_OBJECT_0) {
            break;
        }
        if (waited == WAIT_OBJECT_0 + 1) {
            CAutoLock lock(&m_lock);
            opened = m_device != nullptr;
        } else if (waited == WAIT_FAILED) {
            break;
        } else if (waited == WAIT_OBJECT_0 + 3 && !polling) {
            forced = true;
        } else if (waited == WAIT_OBJECT_0 + count) {
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    return;
                }
                DispatchMessageW(&message);
            }
            if (WaitForSingleObject(m_stop, 0) == WAIT_OBJECT_0) {
                break;
            }
            refresh = IsStreaming() != streaming;
        } else {
            // The state event, or the poll's time-out.
            refresh = IsStreaming() != streaming;
        }
    } while (WaitForSingleObject(m_stop, 0) != WAIT_OBJECT_0);
}
