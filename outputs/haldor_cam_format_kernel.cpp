#include "outputs/haldor_cam_format_kernel.h"

#include <string_view>
#include <utility>

#include "app/audio_object_text.h"
#include "app/dialog_ui_event.h"
#include "app/process_queries.h"
#include "common/imaging/raw_video_subtypes.h"
#include "common/util/text_helpers.h"
#include "devices/media_enum.h"
#include "engines/companions/companion_interfaces.h"
#include "outputs/streaming_output_set.h"
#include "outputs/video_driver.h"
#include "outputs/virtual_camera_events.h"
#include "outputs/virtual_camera_source.h"
#include "platform/base/guid_text.h"
#include "platform/clock/clock.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/text/number_parse.h"

namespace haldor_cam_format_kernel {

// The name of the kernel camera's output and of its events.
constexpr WCHAR kKernelOutputName[] = u"kernel";
constexpr DWORD kImagePathRoom = 4096;
constexpr DWORD kSecondConsumerLookDelayMs = 50;
constexpr std::u16string_view kCameraServiceImage = u"svchost.exe";
constexpr std::u16string_view kActiveConsumer = u"active:1";
constexpr std::u16string_view kProcessPrefix = u"pid:";

// `text` with each backslash doubled and each double quote after a backslash, for a JSON string.
CString JsonEscaped(const CString& text) {
    std::u16string escaped;
    escaped.reserve(text.GetLength());
    for (const WCHAR ch : std::u16string_view(text.GetString(), text.GetLength())) {
        if (ch == u'\\' || ch == u'"') {
            escaped += u'\\';
        }
        escaped += ch;
    }
    return CString(std::move(escaped));
}

// Appends "|" (unless `text` is empty) and the drive-form image path of every process the
// consumer list names as active; process 0 and processes whose image cannot be told are left out.
void AppendActiveConsumerImages(std::u16string_view consumers, CString& text) {
    while (!consumers.empty()) {
        const std::size_t bar = consumers.find(u'|');
        const std::u16string_view entry = consumers.substr(0, bar);
        consumers =
            bar == std::u16string_view::npos ? std::u16string_view() : consumers.substr(bar + 1);
        const std::size_t comma = entry.find(u',');
        if (comma == std::u16string_view::npos || entry.substr(comma + 1) != kActiveConsumer) {
            continue;
        }
        std::u16string_view process = entry.substr(0, comma);
        if (process.starts_with(kProcessPrefix)) {
            process.remove_prefix(kProcessPrefix.size());
        }
        const auto processId = static_cast<DWORD>(ParseULong(process, 10));
        CString image;
        if (processId == 0 || !GetProcessImagePath(processId, image) ||
            !DevicePathToDosPath(image)) {
            continue;
        }
        if (!text.IsEmpty()) {
            text += u"|";
        }
        text += image;
    }
}

}  // namespace haldor_cam_format_kernel

CHaldorCamFormatKernel::CHaldorCamFormatKernel(CHaldorDlg* dialog) : m_dialog(dialog) {}

CHaldorCamFormatKernel::~CHaldorCamFormatKernel() {
    Shutdown();
}

std::unique_ptr<CVideoDriver> CHaldorCamFormatKernel::Reset() {
    std::unique_ptr<CVideoDriver> client = std::move(m_client);
    m_present = m_opened = m_streaming = 0;
    m_width = 1280;
    m_height = 720;
    m_format = 0;
    m_rate[0] = 30;
    m_rate[1] = 1;
    return client;
}

HRESULT CHaldorCamFormatKernel::SetDriverId(const CString& driverId) {
    std::unique_ptr<CVideoDriver> old;
    {
        CAutoLock clientLock(&m_clientLock);
        CAutoLock lock(&m_lock);
        old = Reset();
        m_driverId = GUID_NULL;
        ReEvaluate();
    }
    // Outside the locks: its state thread may be waiting for the object lock.
    old.reset();
    GUID driver = GUID_NULL;
    if (!driverId.IsEmpty()) {
        const HRESULT parsed = IIDFromString(driverId.GetString(), &driver);
        if (FAILED(parsed)) {
            return parsed;
        }
    }
    CAutoLock clientLock(&m_clientLock);
    CAutoLock lock(&m_lock);
    m_driverId = driver;
    // Its reports wait for the object lock until it is kept.
    m_client = std::make_unique<CVideoDriver>(&m_driverId, this, nullptr);
    return S_OK;
}

void CHaldorCamFormatKernel::SetSource(const CString& source) {
    ULONGLONG report = 0;
    {
        CAutoLock lock(&m_lock);
        m_source = source;
        report = Apply();
    }
    PostStatus(report);
}

void CHaldorCamFormatKernel::Shutdown() {
    std::unique_ptr<CVideoDriver> old;
    {
        CAutoLock clientLock(&m_clientLock);
        CAutoLock lock(&m_lock);
        old = Reset();
        ReEvaluate();
    }
    old.reset();
}

void CHaldorCamFormatKernel::OnDriverStarted() {
    CAutoLock lock(&m_lock);
    // A report of a client on its way out (taken out already) changes nothing.
    if (!m_client) {
        return;
    }
    m_present = 1;
    m_client->Open();
    ReEvaluate();
}

void CHaldorCamFormatKernel::OnDriverStopped() {
    CAutoLock lock(&m_lock);
    if (m_client) {
        m_present = 0;
        ReEvaluate();
    }
}

void CHaldorCamFormatKernel::OnActive() {
    ULONGLONG report = 0;
    {
        CAutoLock lock(&m_lock);
        if (!m_client) {
            return;
        }
        m_opened = 1;
        report = ReEvaluate();
    }
    PostStatus(report);
}

void CHaldorCamFormatKernel::OnInactive() {
    CAutoLock lock(&m_lock);
    if (m_client) {
        m_opened = 0;
        ReEvaluate();
    }
}

void CHaldorCamFormatKernel::OnFormat(const INT* size, const DWORD* format, const DWORD* rate) {
    ULONGLONG report = 0;
    {
        CAutoLock lock(&m_lock);
        if (!m_client) {
            return;
        }
        if (size != nullptr) {
            m_width = size[0];
            m_height = size[1];
        }
        if (format != nullptr) {
            m_format = *format;
        }
        if (rate != nullptr) {
            m_rate[0] = rate[0];
            m_rate[1] = rate[1];
        }
        report = Apply();
    }
    PostStatus(report);
}

void CHaldorCamFormatKernel::OnStateFlag(const BYTE* streaming) {
    ULONGLONG report = 0;
    {
        CAutoLock lock(&m_lock);
        if (!m_client || streaming == nullptr) {
            return;
        }
        m_streaming = *streaming != 0 ? 1 : 0;
        report = Apply();
    }
    PostStatus(report);
}

ULONGLONG CHaldorCamFormatKernel::ReEvaluate() {
    const INT feeding = m_present && m_opened && m_streaming ? 1 : 0;
    if (feeding == m_feeding) {
        return 0;
    }
    m_feeding = feeding;
    return Act();
}

ULONGLONG CHaldorCamFormatKernel::Apply() {
    m_feeding = m_present && m_opened && m_streaming ? 1 : 0;
    return Act();
}

ULONGLONG CHaldorCamFormatKernel::Act() {
    if (m_feeding) {
        return ApplyRenderTarget();
    }
    NotifyDialog();
    return 0;
}

HRESULT CHaldorCamFormatKernel::NotifyDialog() {
    // A removal outdates every status report still to come.
    ++m_decisions;
    return PostVirtualCameraEvent(m_dialog, CHaldorDlgUIEvent::kVirtualCameraClientRemoved,
                                  haldor_cam_format_kernel::kKernelOutputName);
}

ULONGLONG CHaldorCamFormatKernel::ApplyRenderTarget() {
    // The old output goes first.
    NotifyDialog();
    if (m_width <= 0 || m_height <= 0) {
        return 0;
    }
    CZorvicStreamingOutputSet settings;
    FillCameraOutputSet(m_width, m_height, m_format, false, settings);
    ReadVirtualCameraSource(m_source, settings);
    CString driverText;
    GuidToString(driverText, m_driverId);
    const DWORD processId = m_client ? m_client->GetConsumerProcessId(0) : 0;
    PostVirtualCameraEvent(m_dialog, CHaldorDlgUIEvent::kVirtualCameraClientAdded,
                           haldor_cam_format_kernel::kKernelOutputName,
                           [&](CHaldorDlgUIEvent& event) {
                               event.m_outputSet = settings;
                               event.m_text2 = driverText;
                               event.m_number = processId;
                           });
    return ++m_decisions;
}

HRESULT CHaldorCamFormatKernel::PostStatus(ULONGLONG report) {
    if (report == 0) {
        return S_FALSE;
    }
    // The client lock keeps the client while the consumers are looked for without the object
    // lock.
    CAutoLock clientLock(&m_clientLock);
    CString image;
    DWORD processId = 0;
    if (m_client) {
        if (FindConsumersOf(*m_client, image); image.IsEmpty()) {
            Sleep(haldor_cam_format_kernel::kSecondConsumerLookDelayMs);
            FindConsumersOf(*m_client, image);
        }
        processId = m_client->GetConsumerProcessId(0);
    }
    CAutoLock lock(&m_lock);
    if (report != m_decisions) {
        return S_FALSE;
    }
    CString subtype;
    GuidToString(subtype, RawVideoSubtypeMap[m_format]);
    CString status;
    status.Format(
        u"{\"width\":\"%d\",\"height\":\"%d\",\"format\":\"%s\",\"pid\":\"%d\","
        u"\"image\":\"%s\"}",
        m_width, m_height, subtype.GetString(), static_cast<INT>(processId),
        haldor_cam_format_kernel::JsonEscaped(image).GetString());
    return PostVirtualCameraEvent(m_dialog, CHaldorDlgUIEvent::kVirtualCameraClientActivated,
                                  haldor_cam_format_kernel::kKernelOutputName,
                                  [&](CHaldorDlgUIEvent& event) {
                                      event.m_value = m_feeding;
                                      event.m_number = processId;
                                      event.m_text2 = status;
                                  });
}

HRESULT CHaldorCamFormatKernel::FindConsumers(CString& text) {
    CAutoLock clientLock(&m_clientLock);
    return m_client ? FindConsumersOf(*m_client, text) : E_POINTER;
}

HRESULT CHaldorCamFormatKernel::FindConsumersOf(CVideoDriver& client, CString& text) {
    using haldor_cam_format_kernel::kCameraServiceImage;
    if (client.GetConsumerProcessId(0) == 0) {
        return S_OK;
    }
    std::u16string path(haldor_cam_format_kernel::kImagePathRoom, u'\0');
    DWORD length = haldor_cam_format_kernel::kImagePathRoom;
    if (client.GetConsumerImagePath(0, path.data(), &length) == S_OK) {
        text += CString(path.c_str(), static_cast<int>(length));
    }
    const std::u16string_view read(text.GetString(), text.GetLength());
    if (!read.ends_with(kCameraServiceImage)) {
        return S_OK;
    }
    // The system's camera service streams for other programs: ask which.
    HRESULT hr = S_OK;
    const CJXMediaEnumVSrc devices(&hr);
    // The driver followed, not the product's default one, names its capture device.
    GUID driverId = GUID_NULL;
    {
        CAutoLock lock(&m_lock);
        driverId = m_driverId;
    }
    for (const CJXMediaEnumDev& device : devices.devices) {
        if (!CVideoDriver::IsDriverDevicePath(device.disp.GetString(), &driverId)) {
            continue;
        }
        ComPtr<IZorvicCameraConsumers> consumers;
        BSTR answer = nullptr;
        if (SUCCEEDED(CoCreateInstance(CLSID_ZorvicCameraConsumers, nullptr, CLSCTX_ALL,
                                       uuidof<IZorvicCameraConsumers>(),
                                       reinterpret_cast<void**>(consumers.GetAddressOf()))) &&
            SUCCEEDED(consumers->GetConsumers(device.disp.GetString(), &answer))) {
            const CString list = TakeBstrText(answer);
            haldor_cam_format_kernel::AppendActiveConsumerImages(
                std::u16string_view(list.GetString(), list.GetLength()), text);
        } else {
            TakeBstrText(answer);
        }
        break;
    }
    return hr;
}

bool CHaldorCamFormatKernel::IsFeeding() {
    CAutoLock lock(&m_lock);
    return m_feeding != 0;
}

bool CHaldorCamFormatKernel::HasClient() {
    CAutoLock lock(&m_lock);
    return m_client != nullptr;
}
