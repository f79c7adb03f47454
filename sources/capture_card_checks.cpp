#include "sources/capture_card_checks.h"

#include <cstring>
#include <vector>

#include "app/mta_worker_call.h"
#include "common/util/debug_log.h"
#include "common/util/text_split.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/capture_card_interfaces.h"
#include "platform/dshow/filter_interfaces.h"
#include "sources/capture_filter_classes.h"

namespace {

// Where the fields the check reads lie in a device description record and in the state record.
constexpr std::size_t kDeviceBusOffset = 1028;
constexpr std::size_t kDeviceVendorOffset = 1032;
constexpr std::size_t kDeviceProductOffset = 1034;
constexpr std::size_t kDeviceSubsystemVendorOffset = 1036;
constexpr std::size_t kDeviceSubsystemOffset = 1038;
constexpr std::size_t kDeviceCompressedOffset = 1041;
constexpr std::size_t kStateCurrentDeviceOffset = 568;
constexpr DWORD kPciBus = 1;

// What the check found: the stream is usable, or not.
constexpr HRESULT kTransportStreamUsable = S_OK;
constexpr HRESULT kTransportStreamUnusable = S_FALSE;

class CaptureCardRecord {
public:
    explicit CaptureCardRecord(ULONG size) : m_bytes(size, 0) {}

    BYTE* data() { return m_bytes.data(); }
    ULONG size() const { return static_cast<ULONG>(m_bytes.size()); }

    template <class T>
    T At(std::size_t offset) const {
        T value{};
        std::memcpy(&value, m_bytes.data() + offset, sizeof value);
        return value;
    }
    // The device's name from the record's start, ending at its NUL or at the record's end.
    std::u16string Name() const {
        std::u16string name(m_bytes.size() / sizeof(char16_t), u'\0');
        std::memcpy(name.data(), m_bytes.data(), name.size() * sizeof(char16_t));
        name.resize(std::char_traits<char16_t>::length(name.c_str()));
        return name;
    }
    bool DeliversCompressed() const { return m_bytes[kDeviceCompressedOffset] != 0; }

private:
    std::vector<BYTE> m_bytes;
};

CaptureCardRecord DeviceRecord(ICaptureCardDeviceList& list, ULONG index) {
    CaptureCardRecord record(kCaptureCardDeviceRecordSize);
    list.GetDeviceDescription(index, record.data(), record.size());
    return record;
}

ULONG DeviceCount(ICaptureCardDeviceList& list) {
    ULONG count = 0;
    return SUCCEEDED(list.GetDeviceCount(&count)) ? count : 0;
}

int CountOutputPins(IBaseFilter& filter) {
    ComPtr<IEnumPins> pins;
    if (FAILED(filter.EnumPins(pins.GetAddressOf())) || !pins) {
        return 0;
    }
    int outputs = 0;
    ComPtr<IPin> pin;
    ULONG fetched = 0;
    while (pins->Next(1, pin.ReleaseAndGetAddressOf(), &fetched) == S_OK && fetched == 1) {
        PIN_DIRECTION direction = PINDIR_INPUT;
        if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == PINDIR_OUTPUT) {
            ++outputs;
        }
    }
    return outputs;
}

HRESULT DisableTransportStream() {
    WriteDebugLog("Elgato - disabling ts\n");
    return kTransportStreamUnusable;
}

// The check itself, on the worker thread: failures to make the filter leave the answer open.
HRESULT CheckTransportStreamOnWorker(const CString& sourceText) {
    ComPtr<IBaseFilter> filter;
    HRESULT hr =
        CoCreateInstance(kElgatoCaptureFilterClass, nullptr, CLSCTX_ALL, uuidof<IBaseFilter>(),
                         reinterpret_cast<void**>(filter.GetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    if (CountOutputPins(*filter) <= 2) {
        return kTransportStreamUnusable;
    }
    std::vector<CString> parts;
    SplitStringToVector(parts, sourceText.GetString(), u':');
    ComPtr<ICaptureCardDeviceList> list;
    ComPtr<ICaptureCardDeviceState> state;
    filter.As(&list);
    filter.As(&state);
    if (!list) {
        return kTransportStreamUsable;
    }
    const ULONG count = DeviceCount(*list);
    if (parts.size() > 2 && !parts[2].IsEmpty()) {
        HRESULT answer = kTransportStreamUsable;
        for (ULONG index = 0; index < count; ++index) {
            const CaptureCardRecord device = DeviceRecord(*list, index);
            const bool ownPciCard = device.At<DWORD>(kDeviceBusOffset) == kPciBus &&
                                    device.At<WORD>(kDeviceVendorOffset) == 0x12AB &&
                                    device.At<WORD>(kDeviceProductOffset) == 0x0380;
            if (device.Name() == parts[2].str() && (ownPciCard || !device.DeliversCompressed())) {
                answer = DisableTransportStream();
            }
        }
        return answer;
    }
    if (!state) {
        return kTransportStreamUsable;
    }
    CaptureCardRecord current(kCaptureCardStateRecordSize);
    state->GetState(current.data(), current.size());
    // The driver's index is believed only for a device it lists.
    const DWORD index = current.At<DWORD>(kStateCurrentDeviceOffset);
    if (index >= count) {
        return kTransportStreamUsable;
    }
    const CaptureCardRecord device = DeviceRecord(*list, index);
    const bool partnerCard = device.At<DWORD>(kDeviceBusOffset) == kPciBus &&
                             device.At<WORD>(kDeviceSubsystemVendorOffset) == 0x1CFA &&
                             device.At<WORD>(kDeviceSubsystemOffset) == 3;
    if (partnerCard || !device.DeliversCompressed()) {
        return DisableTransportStream();
    }
    return kTransportStreamUsable;
}

}  // namespace

void CheckElgatoTransportStream(INT& usable, const CString& sourceText) {
    const HRESULT answer = haldor::app::RunOnMultithreadedWorkerWithin(
        [sourceText] { return CheckTransportStreamOnWorker(sourceText); },
        kTransportStreamCheckLimitMs);
    if (answer == kTransportStreamUsable) {
        usable = 1;
    } else if (answer == kTransportStreamUnusable) {
        usable = 0;
    }
}

bool AcceptsRealSenseGreenScreen(const CVideoSourcePlace& settings) {
    if (settings.type != SOURCE_KIND_CAPTURE_DEVICE) {
        return false;
    }
    ComPtr<IFileSourceFilter> filter;
    return SUCCEEDED(CoCreateInstance(kRealSenseGreenScreenFilterClass, nullptr, CLSCTX_ALL,
                                      uuidof<IFileSourceFilter>(),
                                      reinterpret_cast<void**>(filter.GetAddressOf()))) &&
           SUCCEEDED(filter->Load(settings.item.GetString(), nullptr));
}
