#include "devices/device_list_xml.h"

#include "common/util/text_helpers.h"
#include "common/xml/record_document.h"
#include "devices/media_enum.h"
#include "engines/companions/companion_interfaces.h"
#include "platform/base/guid_text.h"
#include "platform/com/class_table.h"
#include "records/audio_endpoint_records.h"
#include "sources/capture_filter_classes.h"

namespace {

// The capture box is offered with the cameras when its class can be made.
constexpr WCHAR kGameCaptureHdName[] = u"Elgato Game Capture HD";

HRESULT CategoryOfWord(const CString& word, CLSID& category) {
    if (word == u"vsrc") {
        category = CLSID_VideoInputDeviceCategory;
    } else if (word == u"asrc") {
        category = CLSID_AudioInputDeviceCategory;
    } else if (word == u"decklinkplayout") {
        category = CLSID_DeckLinkCompanion;
    } else {
        return CLSIDFromString(word, &category);
    }
    return S_OK;
}

bool CanCreate(REFCLSID classId) {
    ComPtr<IUnknown> object;
    return SUCCEEDED(CoCreateInstance(classId, nullptr, CLSCTX_ALL, uuidof<IUnknown>(),
                                      reinterpret_cast<void**>(object.GetAddressOf())));
}

// The DeckLink playout devices with their formats; the list stays empty when the companion or
// its device collection is missing.
void FillPlayoutDevices(CJXMediaEnum& list) {
    ComPtr<IDeckLinkCompanion> companion;
    ComPtr<IUnknown> collection;
    ComPtr<IEnumMoniker> monikers;
    if (FAILED(CoCreateInstance(CLSID_DeckLinkCompanion, nullptr, CLSCTX_ALL,
                                uuidof<IDeckLinkCompanion>(),
                                reinterpret_cast<void**>(companion.GetAddressOf()))) ||
        !companion || FAILED(companion->GetPlayoutDevices(collection.GetAddressOf())) ||
        !collection ||
        FAILED(collection->QueryInterface(uuidof<IEnumMoniker>(),
                                          reinterpret_cast<void**>(monikers.GetAddressOf()))) ||
        FAILED(list.EnumerateMonikers(monikers.Get()))) {
        return;
    }
    for (CJXMediaEnumDev& device : list.devices) {
        device.EnumerateStreamCaps();
    }
}

}  // namespace

HRESULT WriteCaptureDeviceListXml(const CString& categoryWord, CString& xml) {
    CLSID category{};
    if (const HRESULT hr = CategoryOfWord(categoryWord, category); FAILED(hr)) {
        return hr;
    }
    CJXMediaEnum list;
    if (category == CLSID_DeckLinkCompanion) {
        FillPlayoutDevices(list);
    } else if (const HRESULT hr = list.Enumerate(category); FAILED(hr)) {
        return hr;
    }
    if (category == CLSID_VideoInputDeviceCategory && CanCreate(kElgatoCaptureFilterClass)) {
        CString classText;
        GuidToString(classText, kElgatoCaptureFilterClass);
        list.AddDevice(kGameCaptureHdName, u"clsid:" + classText);
        list.Sort();
    }
    return WriteElementDocument(
        u"list", [&list](CXMLSerializeNode& node) { return list.WriteDeviceList(node); }, xml);
}

HRESULT WriteAudioEndpointListXml(CString& xml) {
    CEnumWASAPI endpoints;
    if (const HRESULT hr = endpoints.Enumerate(); FAILED(hr)) {
        return hr;
    }
    return WriteRecordDocument(u"list", endpoints, xml);
}
