#include "devices/capture_device_quirks.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "app/graph_part_lookup.h"
#include "common/util/debug_log.h"
#include "common/util/text_split.h"
#include "platform/clock/clock.h"
#include "platform/dshow/capture_card_interfaces.h"
#include "sources/device_ids.h"

namespace capture_device_quirks {

constexpr long kFirstAudioType = 4096;
constexpr DWORD kSecondLockReadDelayMs = 250;
// The capture setting a card gets when the record holds none, and where it goes in the block.
constexpr INT kDefaultCaptureSetting = 16;
constexpr size_t kCaptureSettingOffset = 520;
constexpr size_t kCaptureSettingEnableOffset = 556;
constexpr size_t kMinimumSettingsBlock = kCaptureSettingEnableOffset + sizeof(int32_t);
// The largest settings block a driver is believed to have.
constexpr ULONG kMaxSettingsBlock = 64 * 1024;

// {1BD55918-BAF5-4781-8D76-E0A0A5E1D2B8}: the input size of cards that report it.
constexpr GUID kInputSizeSet{
    0x1BD55918, 0xBAF5, 0x4781, {0x8D, 0x76, 0xE0, 0xA0, 0xA5, 0xE1, 0xD2, 0xB8}};
// {A1DFC885-1DFB-4A70-8F99-A5CBAF52ACC4}: the older cards' signal information.
constexpr GUID kSignalInfoSet{
    0xA1DFC885, 0x1DFB, 0x4A70, {0x8F, 0x99, 0xA5, 0xCB, 0xAF, 0x52, 0xAC, 0xC4}};
constexpr DWORD kSignalInfoProperty = 20;
int32_t ReadInt32(const BYTE* block, size_t offset) {
    int32_t value = 0;
    std::memcpy(&value, block + offset, sizeof(value));
    return value;
}

void WriteInt32(BYTE* block, size_t offset, int32_t value) {
    std::memcpy(block + offset, &value, sizeof(value));
}

uint16_t ReadUInt16(const BYTE* block, size_t offset) {
    uint16_t value = 0;
    std::memcpy(&value, block + offset, sizeof(value));
    return value;
}

// The upper-cased name of the filter behind `object`; empty when it has none.
CString UpperFilterName(IUnknown* object) {
    ComPtr<IBaseFilter> filter;
    FILTER_INFO info{};
    if (object == nullptr ||
        FAILED(object->QueryInterface(uuidof<IBaseFilter>(),
                                      reinterpret_cast<void**>(filter.GetAddressOf()))) ||
        FAILED(filter->QueryFilterInfo(&info))) {
        return CString();
    }
    if (info.pGraph != nullptr) {
        info.pGraph->Release();
    }
    info.achName[MAX_FILTER_NAME - 1] = u'\0';
    CString name(info.achName);
    name.MakeUpper();
    return name;
}

// A name that begins with the maker and holds one of the models after it.
bool IsModelOf(const CString& upperName, const WCHAR* maker,
               std::initializer_list<const WCHAR*> models) {
    const CString prefix(maker);
    if (upperName.Left(prefix.GetLength()) != prefix) {
        return false;
    }
    for (const WCHAR* model : models) {
        if (upperName.Find(model, prefix.GetLength()) >= 0) {
            return true;
        }
    }
    return false;
}

bool IsVideoType(long type) {
    return type >= 1 && type < kFirstAudioType;
}

// Reads the decoder's lock; a read that fails counts as no lock.
bool IsLocked(IAMAnalogVideoDecoder& decoder) {
    long locked = 0;
    return SUCCEEDED(decoder.get_HorizontalLocked(&locked)) && locked != 0;
}

HRESULT StoreInputSize(CVideoPlaceGlobalCam& camera, LONG inputWidth, LONG inputHeight, LONG width,
                       LONG height) {
    if (inputWidth == width && inputHeight == height) {
        return 1;
    }
    camera.width = inputWidth;
    camera.height = inputHeight;
    return 0;
}

// The card's settings block, exactly as long as the driver's: E_NOINTERFACE without the
// settings interface, HRESULT_FROM_WIN32(ERROR_INVALID_DATA) for a block too short to hold the
// setting's fields near its end (they would be written past it), or the driver's failure.
HRESULT ReadSettingsBlock(IUnknown& filter, ComPtr<ICaptureCardSettings>& settings,
                          std::vector<BYTE>& block) {
    if (FAILED(filter.QueryInterface(uuidof<ICaptureCardSettings>(),
                                     reinterpret_cast<void**>(settings.GetAddressOf())))) {
        return E_NOINTERFACE;
    }
    block.assign(kMaxSettingsBlock, 0);
    ULONG size = 0;
    const HRESULT hr = settings->GetSettings(block.data(), kMaxSettingsBlock, &size);
    if (FAILED(hr)) {
        return hr;
    }
    if (size < kMinimumSettingsBlock || size > kMaxSettingsBlock) {
        return HRESULT_FROM_WIN32(ERROR_INVALID_DATA);
    }
    block.resize(size);
    return S_OK;
}

}  // namespace capture_device_quirks

HRESULT RouteSpdifAudioCrossbar(const CString& device, IAMCrossbar* crossbar) {
    if (crossbar == nullptr) {
        return E_POINTER;
    }
    CString vendor;
    CString product;
    if (FAILED(ParsePciVenDev(device, vendor, product)) || vendor != u"1af2" ||
        product != u"a001") {
        return E_FAIL;
    }
    long outputs = 0;
    long inputs = 0;
    HRESULT hr = crossbar->get_PinCounts(&outputs, &inputs);
    if (FAILED(hr)) {
        return hr;
    }
    long decoder = -1;
    for (long i = 0; i < outputs && decoder < 0; ++i) {
        long related = -1;
        long type = 0;
        if (SUCCEEDED(crossbar->get_CrossbarPinInfo(FALSE, i, &related, &type)) &&
            type == PhysConn_Audio_AudioDecoder) {
            decoder = i;
        }
    }
    if (decoder < 0) {
        return E_NOINTERFACE;
    }
    long routed = -1;
    hr = crossbar->get_IsRoutedTo(decoder, &routed);
    if (FAILED(hr)) {
        return hr;
    }
    long related = -1;
    long type = 0;
    if (routed >= 0 && SUCCEEDED(crossbar->get_CrossbarPinInfo(TRUE, routed, &related, &type))) {
        return 1;
    }
    for (long i = 0; i < inputs; ++i) {
        if (SUCCEEDED(crossbar->get_CrossbarPinInfo(TRUE, i, &related, &type)) &&
            type == PhysConn_Audio_SPDIFDigital) {
            WriteDebugLog("Live Gamer HD route SPDIF -> Audio\n");
            return crossbar->Route(decoder, i);
        }
    }
    return E_NOINTERFACE;
}

HRESULT ReadCaptureCardSetting(IUnknown* filter, LONG* value) {
    using namespace capture_device_quirks;
    if (filter == nullptr || value == nullptr) {
        return E_POINTER;
    }
    ComPtr<ICaptureCardSettings> settings;
    std::vector<BYTE> block;
    const HRESULT hr = ReadSettingsBlock(*filter, settings, block);
    if (SUCCEEDED(hr)) {
        *value = ReadInt32(block.data(), kCaptureSettingOffset);
    }
    return hr;
}

HRESULT ApplyCaptureCardSetting(IBaseFilter* filter, const CString& device,
                                CVideoPlaceGlobalCam& camera) {
    using namespace capture_device_quirks;
    ComPtr<ICaptureCardSettingTarget> target;
    if (filter == nullptr ||
        FAILED(filter->QueryInterface(uuidof<ICaptureCardSettingTarget>(),
                                      reinterpret_cast<void**>(target.GetAddressOf())))) {
        return 1;
    }
    if (camera.aux2 == 0) {
        camera.aux2 = kDefaultCaptureSetting;
    }
    std::vector<CString> pieces;
    SplitStringToVector(pieces, device.GetString(), u':');
    if (pieces.size() > 2 && !pieces[2].IsEmpty()) {
        return E_ACCESSDENIED;
    }
    ComPtr<ICaptureCardSettings> settings;
    std::vector<BYTE> block;
    const HRESULT hr = ReadSettingsBlock(*filter, settings, block);
    if (FAILED(hr)) {
        return hr;
    }
    WriteInt32(block.data(), kCaptureSettingOffset, camera.aux2);
    WriteInt32(block.data(), kCaptureSettingEnableOffset, 1);
    return settings->SetSettings(block.data(), static_cast<ULONG>(block.size()));
}

HRESULT DetectCrossbarSignal(IJXMediaGraph* graph) {
    using namespace capture_device_quirks;
    if (graph == nullptr) {
        return E_POINTER;
    }
    const ComPtr<IAMAnalogVideoDecoder> decoder =
        FindGraphPart<IAMAnalogVideoDecoder>(*graph, u"Live:VideoSource");
    const ComPtr<IAMCrossbar> crossbar = FindGraphPart<IAMCrossbar>(*graph, u"Live:VideoCrossbar1");
    if (!decoder || !crossbar) {
        return 1;
    }
    // These cards lose their picture for seconds when their input is switched.
    if (IsModelOf(UpperFilterName(decoder.Get()), u"AVERMEDIA", {u"C985", u"C875"})) {
        return 1;
    }
    long locked = 0;
    HRESULT hr = decoder->get_HorizontalLocked(&locked);
    if (FAILED(hr)) {
        return hr;
    }
    if (locked != 0) {
        return 0;
    }
    long outputs = 0;
    long inputs = 0;
    if (hr = crossbar->get_PinCounts(&outputs, &inputs); FAILED(hr)) {
        return hr;
    }
    long output = -1;
    long outputAudio = -1;
    for (long i = 0; i < outputs && output < 0; ++i) {
        long related = -1;
        long type = 0;
        if (hr = crossbar->get_CrossbarPinInfo(FALSE, i, &related, &type); FAILED(hr)) {
            return hr;
        }
        if (IsVideoType(type)) {
            output = i;
            outputAudio = related;
        }
    }
    if (output < 0) {
        return 1;
    }
    long keptRoute = -1;
    long keptAudioRoute = -1;
    if (hr = crossbar->get_IsRoutedTo(output, &keptRoute); FAILED(hr)) {
        return hr;
    }
    if (outputAudio >= 0 && FAILED(hr = crossbar->get_IsRoutedTo(outputAudio, &keptAudioRoute))) {
        return hr;
    }
    for (long input = 0; input < inputs; ++input) {
        long inputAudio = -1;
        long type = 0;
        if (hr = crossbar->get_CrossbarPinInfo(TRUE, input, &inputAudio, &type); FAILED(hr)) {
            return hr;
        }
        const bool withAudio = outputAudio >= 0 && inputAudio >= 0;
        if (!IsVideoType(type) || crossbar->CanRoute(output, input) != S_OK ||
            (withAudio && crossbar->CanRoute(outputAudio, inputAudio) != S_OK)) {
            continue;
        }
        if (FAILED(crossbar->Route(output, input))) {
            continue;
        }
        if (withAudio) {
            crossbar->Route(outputAudio, inputAudio);
        }
        if (IsLocked(*decoder)) {
            return 0;
        }
        Sleep(kSecondLockReadDelayMs);
        if (IsLocked(*decoder)) {
            return 0;
        }
    }
    if (keptRoute >= 0) {
        crossbar->Route(output, keptRoute);
    }
    if (outputAudio >= 0 && keptAudioRoute >= 0) {
        crossbar->Route(outputAudio, keptAudioRoute);
    }
    return 1;
}

INT CheckCaptureInputSize(CVideoPlaceGlobalCam& camera, IKsPropertySet* properties, LONG width,
                          LONG height, const CaptureOutputFormat& output) {
    using namespace capture_device_quirks;
    if (properties == nullptr) {
        return E_POINTER;
    }
    std::array<BYTE, 16> block{};
    const LONGLONG frameTime =
        output.frameTime > 0 && output.frameTime <= 0x7FFFFFFF ? output.frameTime : 0;
    WriteInt32(block.data(), 0, 2);
    WriteInt32(block.data(), 4, output.width);
    WriteInt32(block.data(), 8, output.height);
    WriteInt32(block.data(), 12, static_cast<int32_t>(frameTime));
    properties->Set(kInputSizeSet, 0, block.data(), block.size(), block.data(), block.size());
    DWORD returned = 0;
    const HRESULT first = properties->Get(kInputSizeSet, 0, block.data(), block.size(),
                                          block.data(), block.size(), &returned);
    if (first != S_OK) {
        std::array<BYTE, 14> info{};
        const HRESULT hr = properties->Get(kSignalInfoSet, kSignalInfoProperty, nullptr, 0,
                                           info.data(), info.size(), &returned);
        if (SUCCEEDED(hr) && ReadInt32(info.data(), 0) == 2) {
            const LONG inputWidth = ReadUInt16(info.data(), 4);
            const LONG inputHeight = ReadUInt16(info.data(), 6);
            if (inputWidth != 0 && inputHeight != 0) {
                return StoreInputSize(camera, inputWidth, inputHeight, width, height);
            }
        }
        return FAILED(first) ? first : E_FAIL;
    }
    LONG inputWidth = ReadInt32(block.data(), 4);
    LONG inputHeight = ReadInt32(block.data(), 8);
    if (inputWidth <= 0 || inputHeight <= 0) {
        return E_FAIL;
    }
    // This card scales a full-HD input down to 720p itself when the program outputs no more.
    if (inputWidth == 1920 && inputHeight == 1080 &&
        (output.width <= 1280 || output.height <= 720) &&
        IsModelOf(UpperFilterName(properties), u"AVERMEDIA", {u"C985"})) {
        inputWidth = 1280;
        inputHeight = 720;
    }
    return StoreInputSize(camera, inputWidth, inputHeight, width, height);
}

INT PollCaptureSignalProperty(CVideoPlaceGlobalCam& camera, IAMCrossbar* crossbar,
                              IKsPropertySet* properties) {
    using namespace capture_device_quirks;
    if (crossbar == nullptr || properties == nullptr) {
        return E_POINTER;
    }
    long outputs = 0;
    long inputs = 0;
    HRESULT hr = crossbar->get_PinCounts(&outputs, &inputs);
    if (FAILED(hr)) {
        return hr;
    }
    for (long i = 0; i < outputs; ++i) {
        long related = -1;
        long type = 0;
        if (hr = crossbar->get_CrossbarPinInfo(FALSE, i, &related, &type); FAILED(hr)) {
            return hr;
        }
        if (type != PhysConn_Video_VideoDecoder) {
            continue;
        }
        long input = -1;
        if (hr = crossbar->get_IsRoutedTo(i, &input); FAILED(hr)) {
            return hr;
        }
        if (hr = crossbar->get_CrossbarPinInfo(TRUE, input, &related, &type); FAILED(hr)) {
            return hr;
        }
        if (type != PhysConn_Video_YRYBY && type != PhysConn_Video_SerialDigital) {
            return E_FAIL;
        }
        const DWORD property = type == PhysConn_Video_YRYBY ? 1 : 2;
        std::array<BYTE, 20> block{};
        DWORD returned = 0;
        if (hr = properties->Get(kCaptureSignalPropertySet, property, block.data(), block.size(),
                                 block.data(), block.size(), &returned);
            FAILED(hr)) {
            return hr;
        }
        const INT code = ReadInt32(block.data(), 0);
        if (camera.aux1 == -1) {
            camera.aux1 = code;
            return 1;
        }
        if (code != camera.aux1 && code != 0) {
            camera.aux1 = code;
            return 0;
        }
        return 1;
    }
    return E_FAIL;
}
