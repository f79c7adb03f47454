#include "devices/audio_detection.h"

#include <vector>

#include "app/audio_object_text.h"
#include "devices/media_enum.h"
#include "engines/companions/companion_interfaces.h"
#include "platform/com/class_table.h"
#include "platform/com/com_ptr.h"
#include "platform/dshow/capture_graph_builder.h"
#include "platform/dshow/filter_interfaces.h"
#include "platform/dshow/media_type.h"
#include "platform/text/number_parse.h"
#include "records/audio_endpoint_records.h"
#include "sources/device_ids.h"

namespace audio_detection {

// The vendor and product of the capture box whose digital pass-through endpoint carries the
// sound of its HDMI input.
constexpr char16_t kPassThroughVendor[] = u"07ca";
constexpr char16_t kPassThroughProduct[] = u"0570";
constexpr INT kDigitalPassThroughFormFactor = 7;

// The endpoints of one USB composite device share every instance piece but the last, which
// numbers the interface.
bool SameCompositeDevice(const UsbDeviceIds& video, const UsbDeviceIds& audio) {
    if (video.instanceParts.size() != audio.instanceParts.size()) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < video.instanceParts.size(); ++i) {
        if (video.instanceParts[i] != audio.instanceParts[i]) {
            return false;
        }
    }
    return true;
}

CString IdOf(const UsbDeviceIds& ids, const char16_t* name) {
    const auto found = ids.ids.find(CString(name));
    return found == ids.ids.end() ? CString() : found->second;
}

bool HasId(const UsbDeviceIds& ids, const char16_t* name) {
    return ids.ids.count(CString(name)) != 0;
}

// The capture endpoints that are interfaces of the same USB composite device, in endpoint order.
std::vector<const CEnumWASAPI_dev*> CompositeCandidates(const CEnumWASAPI& endpoints,
                                                        const UsbDeviceIds& video) {
    std::vector<const CEnumWASAPI_dev*> candidates;
    for (const CEnumWASAPI_dev& endpoint : endpoints.devices) {
        UsbDeviceIds audio;
        if (endpoint.DataFlow.CompareNoCase(u"capture") != 0 ||
            FAILED(ParseUsbDeviceIds(endpoint.InstanceId, audio)) || !HasId(audio, u"mi") ||
            IdOf(audio, u"vid") != IdOf(video, u"vid") ||
            IdOf(audio, u"pid") != IdOf(video, u"pid") || !SameCompositeDevice(video, audio)) {
            continue;
        }
        candidates.push_back(&endpoint);
    }
    return candidates;
}

const CEnumWASAPI_dev* ChooseCandidate(const std::vector<const CEnumWASAPI_dev*>& candidates,
                                       const UsbDeviceIds& video) {
    if (IdOf(video, u"vid").CompareNoCase(kPassThroughVendor) == 0 &&
        IdOf(video, u"pid").CompareNoCase(kPassThroughProduct) == 0) {
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
            if ((*it)->FormFactor == kDigitalPassThroughFormFactor) {
                return *it;
            }
        }
    }
    return candidates.front();
}

// The audio capture device an endpoint is reached through: by its DirectSound GUID, else by its
// wave number.
HRESULT AudioDeviceOfEndpoint(CJXMediaEnumASrc& audioDevices, const CEnumWASAPI_dev& endpoint,
                              CString& audio) {
    if (!endpoint.DSoundGuid.IsEmpty()) {
        CString moniker;
        moniker.Format(u"@device:cm:{33D9A762-90C8-11D0-BD43-00A0C911CE86}\\wave:%s",
                       endpoint.DSoundGuid.GetString());
        const CJXMediaEnumDev& found = audioDevices.FindByMoniker(moniker.GetString());
        if (!found.disp.IsEmpty()) {
            audio = found.disp;
            return S_OK;
        }
    } else if (!endpoint.WaveId.IsEmpty()) {
        const auto waveNumber = ParseULong(endpoint.WaveId.GetString(), 10);
        const CJXMediaEnumDev& found = audioDevices.FindByWaveInId(waveNumber);
        if (!found.disp.IsEmpty()) {
            audio = found.disp;
            return S_OK;
        }
    }
    return E_FAIL;
}

}  // namespace audio_detection

HRESULT FindUsbAudioEndpoint(const CString& device, CString& audio) {
    CString videoPath;
    if (FAILED(ParseDeviceInstancePath(device, videoPath))) {
        return E_FAIL;
    }
    CJXMediaEnumASrc audioDevices;
    for (const CJXMediaEnumDev& candidate : audioDevices.devices) {
        CString path;
        if (SUCCEEDED(ParseDeviceInstancePath(candidate.disp, path)) &&
            path.CompareNoCase(videoPath) == 0) {
            audio = candidate.disp;
            return S_OK;
        }
    }
    if (videoPath.Left(4) != u"usb\\") {
        return E_FAIL;
    }
    UsbDeviceIds video;
    if (const HRESULT hr = ParseUsbDeviceIds(videoPath, video); FAILED(hr)) {
        return hr;
    }
    if (!audio_detection::HasId(video, u"vid") || !audio_detection::HasId(video, u"pid") ||
        !audio_detection::HasId(video, u"mi")) {
        return E_FAIL;
    }
    CEnumWASAPI endpoints;
    endpoints.Enumerate();
    const std::vector<const CEnumWASAPI_dev*> candidates =
        audio_detection::CompositeCandidates(endpoints, video);
    if (candidates.empty()) {
        return E_FAIL;
    }
    return audio_detection::AudioDeviceOfEndpoint(
        audioDevices, *audio_detection::ChooseCandidate(candidates, video), audio);
}

HRESULT DetectAssociatedAudioDevice(const CString& device, CString& audio) {
    if (SUCCEEDED(FindUsbAudioEndpoint(device, audio))) {
        return S_OK;
    }
    ComPtr<IZorvicCameraConsumers> consumers;
    HRESULT hr = CoCreateInstance(CLSID_ZorvicCameraConsumers, nullptr, CLSCTX_ALL,
                                  uuidof<IZorvicCameraConsumers>(),
                                  reinterpret_cast<void**>(consumers.GetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    BSTR answer = nullptr;
    hr = consumers->GetAssociatedAudioDevice(device.GetString(), &answer);
    const CString text = TakeBstrText(answer);
    if (SUCCEEDED(hr)) {
        audio = text;
    }
    return hr;
}

HRESULT DetectBuiltinAudioDevice(const CString& device) {
    CJXMediaEnumVSrc videoDevices;
    const CJXMediaEnumDev& found = videoDevices.FindByMoniker(device.GetString());
    if (found.disp.IsEmpty() || !found.moniker) {
        return E_FAIL;
    }
    ComPtr<IBaseFilter> filter;
    HRESULT hr = found.moniker->BindToObject(nullptr, nullptr, uuidof<IBaseFilter>(),
                                             reinterpret_cast<void**>(filter.GetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    ComPtr<ICaptureGraphBuilder2> builder;
    hr = CoCreateInstance(CLSID_CaptureGraphBuilder2, nullptr, CLSCTX_INPROC_SERVER,
                          uuidof<ICaptureGraphBuilder2>(),
                          reinterpret_cast<void**>(builder.GetAddressOf()));
    if (FAILED(hr)) {
        return hr;
    }
    struct PinQuery {
        const GUID* category;
        const GUID* type;
    };
    const PinQuery queries[] = {{&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Audio},
                                {&PIN_CATEGORY_CAPTURE, &MEDIATYPE_Interleaved},
                                {nullptr, &MEDIATYPE_Stream}};
    for (const PinQuery& query : queries) {
        ComPtr<IPin> pin;
        if (SUCCEEDED(builder->FindPin(filter.Get(), PINDIR_OUTPUT, query.category, query.type,
                                       TRUE, 0, pin.GetAddressOf()))) {
            return S_OK;
        }
    }
    return S_FALSE;
}
