// The questions pages ask about a source's capture device: whether a filter has a property
// dialog, the formats the device offers, whether the depth camera's green screen takes it, what
// the game capture card reports of itself, and the "utils:" questions about the device. All are
// get-only.
#include <algorithm>
#include <string_view>
#include <vector>

#include "app/main_dialog.h"
#include "common/util/text_helpers.h"
#include "devices/capture_device_queries.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/capture_card_interfaces.h"
#include "platform/dshow/capture_controls.h"
#include "platform/dshow/filter_interfaces.h"
#include "platform/dshow/media_type.h"
#include "records/object_id.h"
#include "sources/capture_card_checks.h"
#include "sources/capture_card_record.h"
#include "sources/effect_parts.h"
#include "sources/source_key_table.h"
#include "sources/source_property_families.h"
#include "sources/video_source.h"

namespace haldor::sources::props {
namespace {

// The smallest capability block handed to a device, whatever size it claims.
constexpr int kMinCapabilityBlock = 128;

// The graph whose filters a property dialog is asked for: the source's own, else, for a
// capture device that waits on its shared entry, the entry's device graph.
ComPtr<IJXMediaGraph> DialogGraph(CVideoSource& source) {
    if (source.graphObject) {
        return source.graphObject;
    }
    if (ClassifyDeviceSource(source) != u"moniker" || source.owner == nullptr) {
        return nullptr;
    }
    CAutoLock lock(&source.owner->m_sourcesLock);
    const PreloadedSourceMap& map = source.owner->m_preloadedSources;
    const auto found = map.find(source.BuildObjectId());
    return found == map.end() ? nullptr : ComPtr<IJXMediaGraph>(found->second.EffectiveGraph());
}

// `part` names the filter ("Live:VideoSource").
HRESULT ReadDialogSupport(CVideoSource& source, std::u16string_view part, CString& value) {
    const ComPtr<IJXMediaGraph> graph = DialogGraph(source);
    if (!graph) {
        return E_UNEXPECTED;
    }
    const HRESULT hr = ShowSourceFilterProperties(graph.Get(), CString(part).GetString(), 0, 0);
    value.Format(u"%u", static_cast<UINT>(hr));
    return S_OK;
}

// One capability as the pages read it; nothing for a type that is no video header.
void AppendFormat(const AM_MEDIA_TYPE& type, CString& list) {
    REFERENCE_TIME frameTime = 0;
    if (const VIDEOINFOHEADER* info = VideoInfoOf(type)) {
        frameTime = info->AvgTimePerFrame;
    } else if (const VIDEOINFOHEADER2* info2 = VideoInfo2Of(type)) {
        frameTime = info2->AvgTimePerFrame;
    } else {
        return;
    }
    const BITMAPINFOHEADER* header = BitmapHeaderOf(type);
    CString subtype;
    GuidToString(subtype, type.subtype);
    CString entry;
    entry.Format(u"width:%d,height:%d,frametime:%I64d,subtype:%s|",
                 static_cast<INT>(header->biWidth), static_cast<INT>(header->biHeight), frameTime,
                 subtype.GetString());
    list += entry;
}

HRESULT ReadCaptureFormats(CVideoSource& source, CString& value) {
    if (source.type != SOURCE_KIND_CAPTURE_DEVICE) {
        return E_UNEXPECTED;
    }
    if (!source.graphObject) {
        return E_INVALIDARG;
    }
    ComPtr<IUnknown> pin;
    HRESULT hr = source.graphObject->FindPart(u"Live:VideoCapturePin", 0, pin.GetAddressOf());
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<IAMStreamConfig> config;
    if (hr = QueryEffect(*pin, config); FAILED(hr)) {
        return hr;
    }
    int count = 0;
    int size = 0;
    if (hr = config->GetNumberOfCapabilities(&count, &size); FAILED(hr)) {
        return hr;
    }
    std::vector<BYTE> caps(static_cast<std::size_t>(std::max(size, kMinCapabilityBlock)));
    CString list;
    for (int index = 0; index < count; ++index) {
        AM_MEDIA_TYPE* type = nullptr;
        if (SUCCEEDED(config->GetStreamCaps(index, &type, caps.data())) && type != nullptr) {
            AppendFormat(*type, list);
        }
        DeleteMediaType(type);
    }
    if (!list.IsEmpty()) {
        list = list.Left(list.GetLength() - 1);
    }
    value = list;
    return S_OK;
}

// The capture card's filter, the video source part of the source's graph.
HRESULT FindCardFilter(CVideoSource& source, ComPtr<IUnknown>& filter) {
    if (!source.graphObject) {
        return E_INVALIDARG;
    }
    const HRESULT hr = source.graphObject->FindPart(u"Live:VideoSource", 0, filter.GetAddressOf());
    return SUCCEEDED(hr) && filter ? S_OK : E_NOINTERFACE;
}

// Whether any output pin of the card's filter carries a byte stream.
bool StreamsCompressed(IBaseFilter& filter) {
    ComPtr<IEnumPins> pins;
    if (FAILED(filter.EnumPins(pins.GetAddressOf())) || !pins) {
        return false;
    }
    bool compressed = false;
    ComPtr<IPin> pin;
    ULONG fetched = 0;
    while (pins->Next(1, pin.ReleaseAndGetAddressOf(), &fetched) == S_OK && fetched == 1) {
        PIN_DIRECTION direction = PINDIR_INPUT;
        AM_MEDIA_TYPE type{};
        if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == PINDIR_OUTPUT &&
            SUCCEEDED(pin->ConnectionMediaType(&type))) {
            compressed = compressed || type.majortype == MEDIATYPE_Stream;
            FreeMediaType(type);
        }
    }
    return compressed;
}

HRESULT ReadCardDelay(CVideoSource& source, CString& value) {
    ComPtr<IUnknown> part;
    if (const HRESULT hr = FindCardFilter(source, part); FAILED(hr)) {
        return hr;
    }
    ComPtr<ICaptureCardDelay> delay;
    ComPtr<IBaseFilter> filter;
    if (FAILED(QueryEffect(*part, delay)) || FAILED(QueryEffect(*part, filter))) {
        return E_NOINTERFACE;
    }
    LONG milliseconds = 0;
    const HRESULT hr = delay->GetDelay(&milliseconds, StreamsCompressed(*filter) ? 1 : 0);
    if (FAILED(hr)) {
        return hr;
    }
    value.Format(u"%d", static_cast<INT>(milliseconds));
    return S_OK;
}

// The description of the device the card's filter serves now.
HRESULT ReadCurrentCardDevice(CVideoSource& source, CaptureCardRecord& device) {
    ComPtr<IUnknown> part;
    if (const HRESULT hr = FindCardFilter(source, part); FAILED(hr)) {
        return hr;
    }
    ComPtr<ICaptureCardDeviceState> state;
    ComPtr<ICaptureCardDeviceList> list;
    if (FAILED(QueryEffect(*part, state)) || FAILED(QueryEffect(*part, list))) {
        return E_NOINTERFACE;
    }
    // Large enough for every field read from it, whatever the driver fills.
    CaptureCardRecord current(kCaptureCardStateRecordSize);
    HRESULT hr = state->GetState(current.data(), current.size());
    if (FAILED(hr)) {
        return hr;
    }
    return list->GetDeviceDescription(current.At<DWORD>(kCardStateCurrentDeviceOffset),
                                      device.data(), device.size());
}

CString CardCapabilitiesText(const CaptureCardRecord& device) {
    const DWORD bus = device.At<DWORD>(kCardDeviceBusOffset);
    const UINT vendor = device.At<WORD>(kCardDeviceVendorOffset);
    const UINT product = device.At<WORD>(kCardDeviceProductOffset);
    CString busText;
    if (bus == kCardUsbBus) {
        busText.Format(u"bustype:usb2,vid:%u,pid:%u", vendor, product);
    } else if (bus == kCardPciBus) {
        busText.Format(u"bustype:pci,vid:%u,pid:%u,subvid:%u,subpid:%u", vendor, product,
                       static_cast<UINT>(device.At<WORD>(kCardDeviceSubsystemVendorOffset)),
                       static_cast<UINT>(device.At<WORD>(kCardDeviceSubsystemOffset)));
    } else {
        busText = u"bustype:unk";
    }
    CString text;
    text.Format(u"type:%u,%s,raw:%u,compressed:%u",
                static_cast<UINT>(device.At<DWORD>(kCardDeviceTypeOffset)), busText.GetString(),
                device.At<BYTE>(kCardDeviceRawOffset) != 0 ? 1U : 0U,
                device.At<BYTE>(kCardDeviceCompressedOffset) != 0 ? 1U : 0U);
    return text;
}

HRESULT ReadCardDevice(CVideoSource& source, bool capabilities, CString& value) {
    CaptureCardRecord device(kCaptureCardDeviceRecordSize);
    if (const HRESULT hr = ReadCurrentCardDevice(source, device); FAILED(hr)) {
        return hr;
    }
    value = capabilities ? CardCapabilitiesText(device)
                         : CString(device.TextAt(kCardDeviceNameOffset, kCardDeviceNameMaxUnits));
    return S_OK;
}

// A "utils:" question of a capture device.
template <HRESULT (*Query)(const CString&, CString&)>
HRESULT AskUtilityQuery(CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
    if (source.type != SOURCE_KIND_CAPTURE_DEVICE) {
        return E_UNEXPECTED;
    }
    return Query(source.item, call.value);
}

const std::vector<SourceKind> kDeviceQueryKinds{SOURCE_KIND_CAPTURE_DEVICE};

}  // namespace

void AppendSourceDeviceRows(std::vector<SourceKeyRow>& rows) {
    rows.push_back({u"dlgsupported:", kFamily, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow& row, SourceKeyCall& call) {
                        return ReadDialogSupport(source, FamilyMember(row, call), call.value);
                    },
                    kDeviceQueryKinds,
                    u"the answer, as a number, to whether the device's part MEMBER (such as "
                    u"Live:VideoSource) has a settings dialog: 0 it has"});
    rows.push_back({u"elgatoactualdelay", kWholeName, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return ReadCardDelay(source, call.value);
                    },
                    kDeviceQueryKinds, u"the delay the game capture card reports"});
    rows.push_back({u"elgato:devname", kWholeName, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return ReadCardDevice(source, false, call.value);
                    },
                    kDeviceQueryKinds, u"the name of the device the game capture card serves"});
    rows.push_back({u"elgato:devcaps", kWholeName, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return ReadCardDevice(source, true, call.value);
                    },
                    kDeviceQueryKinds,
                    u"what the device the game capture card serves can do, as the card says"});
    rows.push_back({u"checkrealsenseavailable", kWholeName, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        call.value = AcceptsRealSenseGreenScreen(source) ? u"1" : u"0";
                        return S_OK;
                    },
                    kDeviceQueryKinds,
                    u"1 when the depth camera's green screen takes the device, else 0"});
    rows.push_back({u"LiveSrcFormats", kWholeName, kGetOnly,
                    [](CVideoSource& source, const SourceKeyRow&, SourceKeyCall& call) {
                        return ReadCaptureFormats(source, call.value);
                    },
                    kDeviceQueryKinds,
                    u"the device's formats, each as width:W,height:H,frametime:T,subtype:{GUID} "
                    u"followed by |",
                    E_NOTIMPL});
    rows.push_back({u"utils:detectassocaud", kWholeName, kGetOnly,
                    AskUtilityQuery<QueryAssociatedAudioDevice>, kDeviceQueryKinds,
                    u"the name of the microphone that belongs to the camera", E_NOTIMPL});
    rows.push_back({u"utils:detectbuiltinaud", kWholeName, kGetOnly,
                    AskUtilityQuery<QueryBuiltinAudioDevice>, kDeviceQueryKinds,
                    u"1 when the camera has sound of its own, else 0", E_NOTIMPL});
    rows.push_back({u"utils:detectcamactiveprocess", kWholeName, kGetOnly,
                    AskUtilityQuery<QueryCameraActiveProcess>, kDeviceQueryKinds,
                    u"the process that captures from the camera now", E_NOTIMPL});
    rows.push_back({u"utils:detectusbspeed", kWholeName, kGetOnly,
                    AskUtilityQuery<QueryCameraUsbSpeed>, kDeviceQueryKinds,
                    u"NUMBER,TEXT: the camera's USB speed", E_NOTIMPL});
}

}  // namespace haldor::sources::props
