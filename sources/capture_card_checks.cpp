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
#include "sources/capture_card_record.h"
#include "sources/capture_filter_classes.h"

namespace {

// The device name the transport-stream check compares stands at the record's start.
constexpr std::size_t kCheckedDeviceNameOffset = 0;

// What the check found: the stream is usable, or not.
constexpr HRESULT kTransportStreamUsable = S_OK;
constexpr HRESULT kTransportStreamUnusable = S_FALSE;

std::u16string DeviceName(const CaptureCardRecord& record) {
    return record.TextAt(kCheckedDeviceNameOffset, record.size() / sizeof(char16_t));
}

bool DeliversCompressed(const CaptureCardRecord& record) {
    return record.At<BYTE>(kCardDeviceCompressedOffset) != 0;
}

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
            const bool ownPciCard = device.At<DWORD>(kCardDeviceBusOffset) == kCardPciBus &&
                                    device.At<WORD>(kCardDeviceVendorOffset) == 0x12AB &&
                                    device.At<WORD>(kCardDeviceProductOffset) == 0x0380;
            if (DeviceName(device) == parts[2].str() &&
                (ownPciCard || !DeliversCompressed(device))) {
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
    const DWORD index = current.At<DWORD>(kCardStateCurrentDeviceOffset);
    if (index >= count) {
        return kTransportStreamUsable;
    }
    const CaptureCardRecord device = DeviceRecord(*list, index);
    const bool partnerCard = device.At<DWORD>(kCardDeviceBusOffset) == kCardPciBus &&
                             device.At<WORD>(kCardDeviceSubsystemVendorOffset) == 0x1CFA &&
                             device.At<WORD>(kCardDeviceSubsystemOffset) == 3;
    if (partnerCard || !DeliversCompressed(device)) {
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
